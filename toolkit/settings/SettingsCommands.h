#ifndef VXA_TOOLKIT_SETTINGS_SETTINGSCOMMANDS_H_
#define VXA_TOOLKIT_SETTINGS_SETTINGSCOMMANDS_H_

// The settings as names rather than bits: reading them as the library does,
// describing them, and turning a "set" request into the value to write.

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::tools {

// What the library reads from the settings keys.
struct SettingsView {
  uint32_t solution = 0;
  uint32_t color = 0;
  std::u16string imagePath;  // Up to its terminator.

  bool operator==(const SettingsView& other) const {
    return solution == other.solution && color == other.color && imagePath == other.imagePath;
  }
  bool operator!=(const SettingsView& other) const { return !(*this == other); }
};

// "framing on, background color, color #00FF80, image C:\bg.png".
std::string DescribeOnOneLine(const SettingsView& view);
// The same, one "name: value" line each, with the raw "Solution" first.
std::string DescribeOnLines(const SettingsView& view);

// Carries out "set NAME VALUE" under the change lock. Returns an empty string
// when it was written, else the one-line reason nothing was; |warning| gets a
// line about a value written that the library will not act on.
std::string RunSet(const std::vector<std::string>& words, std::string* warning);

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SETTINGS_SETTINGSCOMMANDS_H_
