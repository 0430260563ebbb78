// "set image" stores only an absolute path to a regular file, as given, and
// "show" and "watch" print a stored path on one line whatever it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "tests/support/ScratchPath.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/ToolTestSupport.h"

namespace vxa::testing {
namespace {

namespace fs = std::filesystem;

// Adds a scratch folder for pictures to the settings fixture. The base class is set up first and
// torn down last, so the store is ready before Store writes the known values that a refused
// command must leave in place.
class ImagePathTest : public SettingsToolTest {
 protected:
  void SetUp() override {
    SettingsToolTest::SetUp();
    // An earlier run that ended early may have left a folder under the same process id.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / fs::u8path("\xD0\xA4\xD0\xBE\xD0\xBD"));
    Store(0x11);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    SettingsToolTest::TearDown();
  }
  // A picture file at |relative| below the scratch folder; its UTF-8 path.
  [[nodiscard]] std::string Picture(const std::string& relative) const {
    // u8path reads the bytes as UTF-8 on every platform, where the plain constructor on Windows
    // would use the system's code page. The stream creates no folders, so a subfolder in
    // |relative| must exist already.
    fs::path path = folder_ / fs::u8path(relative);
    std::ofstream(path, std::ios::binary) << "picture";
    return path.make_preferred().u8string();
  }
  // make_preferred changes the path in place, so it works on a copy of the constant member.
  [[nodiscard]] std::string Folder() const { return fs::path(folder_).make_preferred().u8string(); }

  const fs::path folder_ = ScratchPath("vxa-settings-images");
};

TEST_F(ImagePathTest, AnAbsolutePathToAPictureIsStoredAsGiven) {
  const std::string plain = Picture("beach.png");
  const std::string other = Picture("\xD0\xA4\xD0\xBE\xD0\xBD/a b.png");
  const std::string folder = Folder();
  // The longest path that fits with its terminator: 259 units.
  const std::string longest = Picture(std::string(259 - folder.size() - 1, 'p'));
  // For a folder of 40 bytes the name gets 218 letters, and 40 + 1 + 218 = 259. Counting bytes as
  // UTF-16 units holds as long as the temporary folder's path is ASCII.
  ASSERT_EQ(longest.size(), 259u);
  for (const std::string& path : {plain, other, longest}) {
    SCOPED_TRACE(path);
    const ToolResult result = RunTool({"set", "image", path});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    const std::u16string expected = fs::u8path(path).u16string();
    // Only the image may differ: the solution bits and the colour stay as Store left them.
    EXPECT_EQ(ReadAsTheLibraryDoes(), (Settings{0x11, kOldColor, Terminated(expected)}));
  }
}

TEST_F(ImagePathTest, WhatIsNotAnAbsolutePathToARegularFileIsRefusedWithOneLine) {
  const std::string picture = Picture("beach.png");
  const std::string folder = Folder();
  // Blanks around a real path are not trimmed, and control characters refuse a path even when it
  // begins with an existing picture. The last entry is 260 units long, one more than the longest
  // accepted.
  std::vector<std::string> refused = {
      "",
      "   ",
      "beach.png",
      "../pictures/beach.png",
      " " + picture,
      picture + " ",
      picture + "\nframing: on",
      picture + "\x1B[2J",
      folder,
      folder + "/missing.png",
      folder + std::string(260 - folder.size(), 'p'),
  };
#if defined(_WIN32)
  // The first two are not absolute: one depends on the current folder of drive C, the other on the
  // current drive. The last two name a pipe and a device.
  refused.insert(refused.end(), {"C:beach.png", "\\pictures\\beach.png", "..\\pictures\\beach.png",
                                 "\\\\.\\pipe\\vxa-background", "\\\\.\\NUL"});
#else
  // Opening a FIFO for reading blocks until a writer comes, so a tool that opened the path before
  // checking its type would hang here.
  const std::string fifo = folder + "/fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  refused.insert(refused.end(), {fifo, "/dev/null", "/dev/stdin"});
#endif
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    const ToolResult result = RunTool({"set", "image", path});
    EXPECT_NE(result.exitCode, 0);
    // This holds for the path with a newline too, so the message cannot repeat it raw.
    EXPECT_EQ(LineCount(WithoutCarriageReturns(result.errors)), 1u) << result.errors;
    EXPECT_EQ(ReadAsTheLibraryDoes(), (Settings{0x11, kOldColor, Terminated(kOldImage)}));
  }
}

// A stored path is data: a newline in it must not forge a line of its own,
// nor an escape sequence reach the terminal.
TEST_F(SettingsToolTest, ShowAndWatchQuoteControlCharactersOfAStoredPath) {
  Store(0x00);
  // Written directly to the store, because "set image" refuses such a path.
  WriteStringValue(kBackgroundKeyPath, kImagePathValue, u"/a\nframing: on\x1B[2J.png", true);
  const ToolResult shown = RunTool({"show"});
  EXPECT_EQ(shown.exitCode, 0) << shown.errors;
  EXPECT_EQ(WithoutCarriageReturns(shown.output),
            StoreLine() +
                "solution: 0x00000000\nframing: off\nbackground: off\ncolor: #123456\n"
                "image: /a\\x0Aframing: on\\x1B[2J.png\n");

  ToolProcess watch({"watch"});
  // The tool prints the current state at its start and keeps running, so the test waits for a
  // whole line before comparing.
  ASSERT_TRUE(WaitUntil([&] { return LineCount(watch.Output()) >= 1; })) << watch.Errors();
  EXPECT_EQ(WithoutCarriageReturns(watch.Output()),
            "framing off, background off, color #123456, image /a\\x0Aframing: on\\x1B[2J.png\n");
}

TEST_F(SettingsToolTest, ShortHelpAndVersionAreCommands) {
  const ToolResult help = RunTool({"-h"});
  EXPECT_EQ(help.exitCode, 0);
  // rfind with position 0 matches only at the start of the text, so this tests a prefix.
  EXPECT_EQ(help.output.rfind("usage: vxa-settings", 0), 0u) << help.output;
  const ToolResult version = RunTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(WithoutCarriageReturns(version.output), "vxa-settings " VXA_VERSION "\n");
}

}  // namespace
}  // namespace vxa::testing
