#ifndef VXA_TOOLKIT_GEOMETRY_SETTINGSWORDS_H_
#define VXA_TOOLKIT_GEOMETRY_SETTINGSWORDS_H_

// The settings as hosts show them to people: the background mode's words
// and the colour as "#RRGGBB".
//
//   BackgroundModeWord(kBackgroundColor)        // "color"
//   uint32_t rgb = 0;
//   if (!ColorFromText("#00A0B0", &rgb)) ...    // rgb == 0x00A0B0

#include <cstdint>
#include <string>

namespace vxa::geometry {

// "off", "blur", "color" or "image" for a background mode (the two bits of
// the "Solution" value); a mode above the four keeps its two low bits.
const char* BackgroundModeWord(uint32_t mode);
// The mode a word names; false for any other word.
bool BackgroundModeFromWord(const std::string& word, uint32_t* mode);

// 0xRRGGBB as "#RRGGBB" in upper-case hexadecimal; the top byte is left out.
std::string ColorText(uint32_t rgb);
// "#RRGGBB", either case; false for anything else.
bool ColorFromText(const std::string& text, uint32_t* rgb);

}  // namespace vxa::geometry

#endif  // VXA_TOOLKIT_GEOMETRY_SETTINGSWORDS_H_
