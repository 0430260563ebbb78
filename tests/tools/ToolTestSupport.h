#ifndef VXA_TESTS_TOOLS_TOOLTESTSUPPORT_H_
#define VXA_TESTS_TOOLS_TOOLTESTSUPPORT_H_

// What the settings tool's tests share: the settings as the library reads
// them after the tool ran, and a fixture that starts from a known store.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "settings/SettingsContract.h"
#include "settings/SettingsValues.h"
#include "tests/support/SettingsWriter.h"
#include "toolkit/system/WaitUntil.h"

namespace vxa::testing {

inline const std::u16string kOldImage = u"C:\\old\\image.png";
constexpr uint32_t kOldColor = 0x00123456;

// What the library reads.
struct Settings {
  uint32_t solution;
  uint32_t color;
  std::u16string imageBytesAsText;  // Every code unit read, the terminator included.

  bool operator==(const Settings& other) const {
    return solution == other.solution && color == other.color &&
           imageBytesAsText == other.imageBytesAsText;
  }
};

inline void PrintTo(const Settings& settings, std::ostream* out) {
  *out << "Solution " << settings.solution << ", Color " << settings.color << ", ImagePath of "
       << settings.imageBytesAsText.size() << " units";
}

// Reads through the library's own functions. The byte count is halved into code units: the 16
// characters of kOldImage and their terminator are 34 bytes, so 17 units.
inline Settings ReadAsTheLibraryDoes() {
  char16_t path[kImagePathBytes / 2 + 1] = {};
  const uint32_t bytes =
      ReadTextSetting(kBackgroundKeyPath, kImagePathValue, path, kImagePathBytes);
  return {ReadDwordSetting(kSettingsKeyPath, kSolutionValue),
          ReadDwordSetting(kBackgroundKeyPath, kColorValue), std::u16string(path, bytes / 2)};
}

// The added zero is part of the string's length, so a path stored without its terminator compares
// unequal.
inline std::u16string Terminated(const std::u16string& text) { return text + u'\0'; }

// Counts newlines, so a line still being written does not count and a polling test sees complete
// lines.
inline size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Lets the same expected text serve where lines end in a carriage return and a newline.
inline std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

using tools::WaitUntil;

// The first line of "show": where the tool read the settings.
inline std::string StoreLine() {
#if defined(_WIN32)
  return "store: HKEY_LOCAL_MACHINE\\SOFTWARE\\Vellmar\\VXASolution\n";
#else
  return "store: " + KeyFolder(kSettingsKeyPath) + "\n";
#endif
}

class SettingsToolTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteKeyTree(kSettingsKeyPath); }
  void TearDown() override { DeleteKeyTree(kSettingsKeyPath); }

  static void Store(uint32_t solution) {
    WriteDwordValue(kSettingsKeyPath, kSolutionValue, solution);
    WriteDwordValue(kBackgroundKeyPath, kColorValue, kOldColor);
    WriteStringValue(kBackgroundKeyPath, kImagePathValue, kOldImage, true);
  }
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_TOOLS_TOOLTESTSUPPORT_H_
