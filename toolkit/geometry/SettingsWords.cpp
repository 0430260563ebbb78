/*
 * Converts background modes and colours to and from their text, reporting unknown words and
 * malformed colours as false.
 */
#include "toolkit/geometry/SettingsWords.h"

#include <cstdio>

namespace vxa::geometry {
namespace {

// A word's position is its mode number in both directions, so reordering the table changes what
// each mode means.
const char* const kBackgroundWords[] = {"off", "blur", "color", "image"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const char* BackgroundModeWord(uint32_t mode) { return kBackgroundWords[mode & 3]; }

bool BackgroundModeFromWord(const std::string& word, uint32_t* mode) {
  for (uint32_t candidate = 0; candidate < 4; ++candidate) {
    if (word == kBackgroundWords[candidate]) {
      *mode = candidate;
      return true;
    }
  }
  return false;
}

std::string ColorText(uint32_t rgb) {
  // Room for '#', six digits and the closing zero; the mask below keeps the number within six
  // digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

bool ColorFromText(const std::string& text, uint32_t* rgb) {
  if (text.size() != 7 || text[0] != '#') return false;
  uint32_t value = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    // Each digit moves the earlier ones up four bits: "1F" goes from 0x1 to 0x1F.
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  *rgb = value;
  return true;
}

}  // namespace vxa::geometry
