#ifndef VXA_SETTINGS_SETTINGSSNAPSHOT_H_
#define VXA_SETTINGS_SETTINGSSNAPSHOT_H_

#include <cstdint>

#include "settings/SettingsContract.h"

namespace vxa {

// The stored settings as one application of them sees them: read in one go
// (ReadSettingsSnapshot), then decided on alone (ApplySettings), so what is
// read and what is done with it are apart.
struct SettingsSnapshot {
  uint32_t solution = 0;  // "Solution"; 0 when missing or not 4 bytes.
  // "Color", read when the background mode is kBackgroundColor; 0 otherwise.
  uint32_t color = 0;
  // "ImagePath", read when the mode is kBackgroundImage: its bytes as read
  // (at most kImagePathBytes, 0 when missing or larger) and zeros after them.
  uint32_t imagePathBytes = 0;
  char16_t imagePath[kImagePathUnits] = {};
};

// Reads "Solution" and the background data its mode uses. Never fails: what
// cannot be read counts as missing.
SettingsSnapshot ReadSettingsSnapshot() noexcept;

}  // namespace vxa

#endif  // VXA_SETTINGS_SETTINGSSNAPSHOT_H_
