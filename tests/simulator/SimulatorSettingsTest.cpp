// What a run leaves in the store, and what it claims about engines it cannot
// observe.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/SettingsContract.h"
#include "settings/SettingsValues.h"
#include "tests/simulator/SimulatorRun.h"
#include "tests/support/ScratchPath.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::simulator {
namespace {

namespace fs = std::filesystem;

// A snapshot of the three settings the tests compare around a run.
struct Stored {
  uint32_t solution;
  uint32_t color;
  std::u16string imagePath;  // The units read, the terminator included.
  bool operator==(const Stored& other) const {
    return solution == other.solution && color == other.color && imagePath == other.imagePath;
  }
};

// The reader's result is a count of bytes, halved here into UTF-16 units: "/pictures/old.png" has
// 17 units and a terminator, so 36 bytes become 18 units. The explicit length keeps the terminator
// in the string, so losing it would show as a difference. A count of zero gives the empty path
// expected where nothing is stored.
Stored ReadStored() {
  char16_t path[kImagePathUnits] = {};
  const uint32_t bytes = ReadTextSetting(kBackgroundKeyPath, kImagePathValue, path, sizeof path);
  return {ReadDwordSetting(kSettingsKeyPath, kSolutionValue),
          ReadDwordSetting(kBackgroundKeyPath, kColorValue), std::u16string(path, bytes / 2)};
}

const char* const kRestoreOut = VXA_SIMULATOR_TEST_OUT "/restore";
const std::vector<std::string> kShortRun = {"--frames", "20",      "--fps", "0",
                                            "--size",   "160x120", "--out", kRestoreOut};

// Covers both starting points of a restore: all three values present, then none. The first half
// compares with a snapshot taken through the same reader, so only a change made by the run can
// fail it.
TEST(SimulatorSettingsTest, ARunPutsBackWhatWasStoredAndRemovesWhatWasNot) {
  vxa::testing::DeleteKeyTree(kSettingsKeyPath);
  vxa::testing::WriteDwordValue(kSettingsKeyPath, kSolutionValue, 0x11);
  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x123456);
  vxa::testing::WriteStringValue(kBackgroundKeyPath, kImagePathValue, u"/pictures/old.png", true);
  const Stored before = ReadStored();
  testing::RunResult run = testing::RunSimulator(kShortRun);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadStored(), before);

  // Only the settings key is deleted here, yet the check after the run expects the colour and the
  // image path to be gone with it.
  vxa::testing::DeleteKeyTree(kSettingsKeyPath);
  run = testing::RunSimulator(kShortRun);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadStored(), (Stored{0, 0, u""}));
  vxa::testing::DeleteKeyTree(kSettingsKeyPath);
}

// A mistyped --picture stops the run before it changes any setting, rather
// than showing only as the engine's fallback.
TEST(SimulatorSettingsTest, AMissingPictureFailsWithOneLineAndStoresNothing) {
  // Starting from an empty store means that any of the three values found afterwards came from the
  // run.
  vxa::testing::DeleteKeyTree(kSettingsKeyPath);
  std::vector<std::string> args = kShortRun;
  args.insert(args.end(), {"--picture", VXA_SIMULATOR_TEST_OUT "/no-such-picture.png"});
  const testing::RunResult run = testing::RunSimulator(args);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("no such file"), std::string::npos) << run.err;
  // The cascade notice goes first, as a build without the face models would otherwise have a
  // second line. The first newline must then be the last character: in "ab\n" it is at 2, and the
  // size is 3.
  const std::string said = testing::WithoutTheCascadeNotice(run.err);
  EXPECT_EQ(said.find('\n'), said.size() - 1) << run.err;
  EXPECT_EQ(ReadStored(), (Stored{0, 0, u""}));
}

// The library alone, without the sample engines' counters: the summary may
// only say what the settings asked for.
TEST(SimulatorSettingsTest, WithoutObservableEnginesTheSummarySaysItGoesBySettings) {
  const fs::path folder = vxa::testing::ScratchPath("vxa-simulator-library-only");
  // Clears what an interrupted earlier run may have left, so that the library is the only file in
  // the folder.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path library = fs::u8path(VXA_DEMO_DIR) / ("VXASolution" VXA_LIBRARY_SUFFIX);
  if (!fs::exists(library)) GTEST_SKIP() << "no library in " << VXA_DEMO_DIR;
  fs::copy_file(library, folder / library.filename());
  std::vector<std::string> args = kShortRun;
  // Points the run at the copy, which has no engines beside it.
  args.insert(args.end(), {"--library", folder.u8string()});
  const testing::RunResult run = testing::RunSimulator(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Both phrases are checked, since a summary that printed the two together would still claim to
  // have seen the engines switch.
  EXPECT_NE(run.out.find("engine switches by settings"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("engine switches seen"), std::string::npos) << run.out;
  fs::remove_all(folder);
  // Leaves no settings behind for whichever test runs next.
  vxa::testing::DeleteKeyTree(kSettingsKeyPath);
}

}  // namespace
}  // namespace vxa::simulator
