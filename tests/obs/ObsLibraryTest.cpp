// Which library the filter runs and what it hears from it: never one that
// reads another settings store than the filter writes, and the library's
// own error lines in OBS's log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/posix/SettingsPaths.h"
#include "settings/SettingsContract.h"
#include "tests/obs/ObsTestFrames.h"
#include "tests/obs/ObsTestHost.h"
#include "tests/support/ScratchPath.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::obs_test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A copy of the build's library folder in a scratch folder of its own.
fs::path CopyOfLibraryFolder(const char* name) {
  fs::path folder = vxa::testing::ScratchPath(name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(VXA_OBS_TEST_LIBRARY_DIR))
    fs::copy_file(entry.path(), folder / entry.path().filename());
  return folder;
}

obs_data_t* SettingsWithLibrary(const fs::path& folder) {
  obs_data_t* settings = obs_data_create();
  obs_data_set_string(settings, "library_dir", folder.c_str());
  return settings;
}

// The same library built for another store: its labelled default root
// changed in place, as another build's would read.
TEST(ObsLibraryTest, ALibraryThatReadsAnotherStoreIsNotLoaded) {
  if (const char* chosen = std::getenv("VXA_SETTINGS_ROOT"); chosen != nullptr && *chosen != '\0')
    GTEST_SKIP() << "VXA_SETTINGS_ROOT takes the filter and every library to one store";
  const fs::path folder = CopyOfLibraryFolder("vxa-obs-other-store");
  const fs::path library = folder / "VXASolution.so";
  std::string bytes = ReadBytes(library);
  const std::string label = platform::kSettingsRootLabel;
  const std::string root = vxa::testing::KeyFolder(u"");
  std::string otherRoot = root;
  otherRoot.back() = otherRoot.back() == 'x' ? 'y' : 'x';
  size_t patched = 0;
  for (size_t at = bytes.find(label + root); at != std::string::npos;
       at = bytes.find(label + root, at + 1)) {
    bytes.replace(at + label.size(), root.size(), otherRoot);
    ++patched;
  }
  ASSERT_GT(patched, 0u) << "the library names its store after the label";
  WriteBytes(library, bytes);

  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00FF00);
  WriteSolution(kSolutionColor);
  obs_data_t* settings = SettingsWithLibrary(folder);
  {
    FilteredSource filtered(nullptr, settings);
    const Picture in = NoisePicture(VIDEO_FORMAT_NV12, 320, 240, 9);
    EXPECT_TRUE(PushAndRead(filtered, in, 5) == in) << "no library ran on the frames";
    EXPECT_TRUE(WaitForLogLine("reads the settings below " + otherRoot));
  }
  obs_data_release(settings);
  WriteSolution(kSolutionOff);
  fs::remove_all(folder);
}

// The library alone, without its engines: it says so on its own channel.
TEST(ObsLibraryTest, TheLibrarysLinesReachOBSsLog) {
  const fs::path folder = CopyOfLibraryFolder("vxa-obs-no-engines");
  for (const char* engine : {"Orvex.so", "Brevane.so"}) fs::remove(folder / engine);
  WriteSolution(kSolutionFraming);
  obs_data_t* settings = SettingsWithLibrary(folder);
  {
    FilteredSource filtered(nullptr, settings);
    PushAndRead(filtered, NoisePicture(VIDEO_FORMAT_NV12, 320, 240, 4), 3);
    EXPECT_TRUE(WaitForLogLine("[VXASolution][ERROR][jxv] Orvex.dll handle == false (126)"));
  }
  obs_data_release(settings);
  WriteSolution(kSolutionOff);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vxa::obs_test
