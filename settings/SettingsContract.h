#ifndef VXA_SETTINGS_SETTINGSCONTRACT_H_
#define VXA_SETTINGS_SETTINGSCONTRACT_H_

// Where the machine-wide settings live and what their values mean: the one
// statement of it that the library, the tools, the tests, the benchmarks and
// the integrations all include.
//
//   WriteDwordValue(kSettingsKeyPath, kSolutionValue,
//                   EncodeSolutionBits({true, kBackgroundOff}));  // framing only
//   const FeatureSelection wanted = DecodeSolutionBits(stored);

#include <cstdint>

#include "engines/BackgroundEngine.h"

namespace vxa {

// The keys below the machine root: "Solution" in the first, the background
// data in its sub-key.
inline constexpr char16_t kSettingsKeyPath[] = u"SOFTWARE\\Vellmar\\VXASolution";
inline constexpr char16_t kBackgroundKeyPath[] = u"SOFTWARE\\Vellmar\\VXASolution\\Brevane";

// Value names: the feature bits in the settings key, the colour (0x00RRGGBB
// by convention) and the UTF-16 image path in the background key.
inline constexpr char16_t kSolutionValue[] = u"Solution";
inline constexpr char16_t kColorValue[] = u"Color";
inline constexpr char16_t kImagePathValue[] = u"ImagePath";

// "Solution": bit 1 asks for framing, bits 2 and 3 hold the background mode;
// every other bit is ignored.
constexpr uint32_t kFramingBit = 1u << 1;
constexpr uint32_t kBackgroundModeShift = 2;
constexpr uint32_t kBackgroundModeMask = 3u << kBackgroundModeShift;

struct FeatureSelection {
  bool framingWanted;
  uint32_t backgroundMode;  // kBackgroundOff when background replacement is not wanted.
};

constexpr FeatureSelection DecodeSolutionBits(uint32_t bits) {
  return {(bits & kFramingBit) != 0, (bits & kBackgroundModeMask) >> kBackgroundModeShift};
}

// A mode above kBackgroundImage keeps only its two low bits.
constexpr uint32_t EncodeSolutionBits(FeatureSelection wanted) {
  return (wanted.framingWanted ? kFramingBit : 0u) |
         ((wanted.backgroundMode << kBackgroundModeShift) & kBackgroundModeMask);
}

// "Solution" values with nothing or one feature on.
constexpr uint32_t kSolutionOff = 0;
constexpr uint32_t kSolutionFraming = EncodeSolutionBits({true, kBackgroundOff});
constexpr uint32_t kSolutionEffect = EncodeSolutionBits({false, kBackgroundEffect});
constexpr uint32_t kSolutionColor = EncodeSolutionBits({false, kBackgroundColor});
constexpr uint32_t kSolutionImage = EncodeSolutionBits({false, kBackgroundImage});

// The library reads at most this much of "ImagePath", terminator included.
constexpr uint32_t kImagePathUnits = 260;
constexpr uint32_t kImagePathBytes = kImagePathUnits * sizeof(char16_t);
// The longest path a host writes: stored with its terminator, it fits.
constexpr uint32_t kImagePathLongest = kImagePathUnits - 1;

}  // namespace vxa

#endif  // VXA_SETTINGS_SETTINGSCONTRACT_H_
