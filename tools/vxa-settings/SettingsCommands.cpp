#include "tools/vxa-settings/SettingsCommands.h"

#include <cstdio>
#include <exception>

#include "settings/SettingsValues.h"
#include "tools/common/SettingsWriter.h"

namespace vxa::tools {
namespace {

// Room for the terminator the path is stored with.
constexpr size_t kMaxImagePathUnits = kImagePathUnits - 1;

// Indexed by background mode, so the order must follow the mode numbers, and a new mode needs an
// entry here.
const char* const kBackgroundNames[] = {"off", "blur", "color", "image"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes '#' and exactly six digits, the highest first: "#1A2B3C" gives 0x1A2B3C. A bad digit
// leaves a partial value in |color|, so it counts only when this returns true.
bool ParseColor(const std::string& text, uint32_t* color) {
  if (text.size() != 7 || text[0] != '#') return false;
  *color = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    *color = (*color << 4) | static_cast<uint32_t>(digit);
  }
  return true;
}

std::string ColorText(uint32_t color) {
  // '#', six digits and the terminator fill this exactly; the mask below keeps a stored value with
  // higher bits from needing more digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color & 0xFFFFFF));
  return text;
}

// "Solution" as it is, with |mask| replaced by |bits|.
void WriteSolutionBits(uint32_t mask, uint32_t bits) {
  const uint32_t current = ReadDwordSetting(kSettingsKeyPath, kSolutionValue);
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, (current & ~mask) | bits);
}

std::string SetSolutionWord(const std::string& name, const std::string& word) {
  if (name == "framing") {
    if (word != "on" && word != "off") return "framing is 'on' or 'off', not '" + word + "'";
    WriteSolutionBits(kFramingBit, word == "on" ? kFramingBit : 0);
    return "";
  }
  for (uint32_t mode = kBackgroundOff; mode <= kBackgroundImage; ++mode) {
    if (word == kBackgroundNames[mode]) {
      WriteSolutionBits(kBackgroundModeMask, EncodeSolutionBits({false, mode}));
      return "";
    }
  }
  return "background is 'off', 'blur', 'color' or 'image', not '" + word + "'";
}

}  // namespace

bool Utf16FromUtf8(const std::string& text, std::u16string* out) {
  out->clear();
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80         ? 1
                          : (lead >> 5) == 6  ? 2
                          : (lead >> 4) == 14 ? 3
                          : (lead >> 3) == 30 ? 4
                                              : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    if (code >= 0x10000) {
      out->push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return true;
}

std::string Utf8FromUtf16(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;  // A lone surrogate has no UTF-8 form.
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

SettingsView ReadSettings() {
  SettingsView view;
  view.solution = ReadDwordSetting(kSettingsKeyPath, kSolutionValue);
  view.color = ReadDwordSetting(kBackgroundKeyPath, kColorValue);
  char16_t path[kImagePathUnits] = {};
  const uint32_t bytes = ReadTextSetting(kBackgroundKeyPath, kImagePathValue, path, sizeof path);
  for (uint32_t i = 0; i < bytes / sizeof(char16_t) && path[i] != u'\0'; ++i) {
    view.imagePath.push_back(path[i]);
  }
  return view;
}

std::string DescribeOnOneLine(const SettingsView& view) {
  const FeatureSelection wanted = DecodeSolutionBits(view.solution);
  return std::string("framing ") + (wanted.framingWanted ? "on" : "off") + ", background " +
         kBackgroundNames[wanted.backgroundMode] + ", color " + ColorText(view.color) + ", image " +
         (view.imagePath.empty() ? "(none)" : Utf8FromUtf16(view.imagePath));
}

std::string DescribeOnLines(const SettingsView& view) {
  const FeatureSelection wanted = DecodeSolutionBits(view.solution);
  char solution[16];
  std::snprintf(solution, sizeof solution, "0x%08X", static_cast<unsigned>(view.solution));
  return std::string("solution: ") + solution +
         "\nframing: " + (wanted.framingWanted ? "on" : "off") +
         "\nbackground: " + kBackgroundNames[wanted.backgroundMode] +
         "\ncolor: " + ColorText(view.color) +
         "\nimage: " + (view.imagePath.empty() ? "(none)" : Utf8FromUtf16(view.imagePath)) + "\n";
}

std::string RunSet(const std::vector<std::string>& words) {
  if (words.size() != 2) return "set takes a name and a value, e.g. 'set framing on'";
  const std::string& name = words[0];
  const std::string& value = words[1];
  try {
    if (name == "framing" || name == "background") return SetSolutionWord(name, value);
    if (name == "color") {
      uint32_t color = 0;
      if (!ParseColor(value, &color))
        return "color is '#RRGGBB' in hexadecimal, not '" + value + "'";
      WriteDwordValue(kBackgroundKeyPath, kColorValue, color);
      return "";
    }
    if (name == "image") {
      std::u16string path;
      if (!Utf16FromUtf8(value, &path)) return "the image path is not valid UTF-8";
      if (path.empty()) return "the image path is empty";
      if (path.find(u'\0') != std::u16string::npos) return "the image path holds a zero character";
      if (path.size() > kMaxImagePathUnits) {
        return "the image path is " + std::to_string(path.size()) + " UTF-16 units long; at most " +
               std::to_string(kMaxImagePathUnits) + " fit";
      }
      WriteStringValue(kBackgroundKeyPath, kImagePathValue, path, true);
      return "";
    }
  } catch (const std::exception& error) {
    return error.what();
  }
  return "unknown setting '" + name + "': framing, background, color or image";
}

}  // namespace vxa::tools
