// The settings tool, run as an administrator would, checked against what the
// library then reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "settings/SettingsValues.h"
#include "tests/support/ScratchPath.h"
#include "tests/support/SettingsWriter.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/ToolTestSupport.h"

namespace vxa::testing {
namespace {

// One run of the tool, used for commands that succeed and for those that fail. The name becomes
// part of the test's name, so it must be unique within its list and hold only letters and digits.
struct ToolCase {
  const char* name;
  uint32_t solutionBefore;
  std::vector<std::string> arguments;
  Settings expected;  // Solution, Color, ImagePath read afterwards.
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ToolCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ToolCase& tool, std::ostream* out) { *out << tool.name; }

// The colour and image are the ones Store writes, so a case built on this also proves that the
// command left both alone.
Settings Unchanged(uint32_t solution) { return {solution, kOldColor, Terminated(kOldImage)}; }
Settings WithSolution(uint32_t solution) { return Unchanged(solution); }
// The 0x11 here must equal the solutionBefore of the colour cases, since setting a colour does not
// touch those bits.
Settings WithColor(uint32_t color) { return {0x11, color, Terminated(kOldImage)}; }

// Framing is bit 0x02 and the background mode is the two bits 0x0C; the other bits must survive.
// For blur, 0xF1 has its mode cleared and 1 << 2 added, giving 0xF5; for colour, 0xF5 becomes 0xF1
// and then 0xF9. No case may end with framing and a background both on, because the tool then
// warns and the test wants no error output.
std::vector<ToolCase> GoodInputs() {
  return {
      {"FramingOn", 0x10, {"set", "framing", "on"}, WithSolution(0x12)},
      {"FramingOff", 0xFF, {"set", "framing", "off"}, WithSolution(0xFD)},
      {"BackgroundOff", 0xFF, {"set", "background", "off"}, WithSolution(0xF3)},
      {"BackgroundBlur", 0xF1, {"set", "background", "blur"}, WithSolution(0xF5)},
      {"BackgroundColor", 0xF5, {"set", "background", "color"}, WithSolution(0xF9)},
      {"BackgroundImage", 0x01, {"set", "background", "image"}, WithSolution(0x0D)},
      {"Color", 0x11, {"set", "color", "#00FF80"}, WithColor(0x0000FF80)},
      {"ColorInLowerCase", 0x11, {"set", "color", "#abcdef"}, WithColor(0x00ABCDEF)},
  };
}

std::vector<ToolCase> BadInputs() {
  // Each case starts from 0x11 and expects 0x11 back, so any write to the solution shows.
  auto bad = [](const char* name, std::vector<std::string> arguments) {
    return ToolCase{name, 0x11, std::move(arguments), Unchanged(0x11)};
  };
  return {
      bad("ColorTooShort", {"set", "color", "#12345"}),
      bad("ColorTooLong", {"set", "color", "#1234567"}),
      bad("ColorByName", {"set", "color", "purple"}),
      bad("ColorNotHexadecimal", {"set", "color", "#12345G"}),
      bad("ColorWithoutHash", {"set", "color", "123456"}),
      bad("FramingUnknownWord", {"set", "framing", "yes"}),
      bad("BackgroundUnknownWord", {"set", "background", "purple"}),
      bad("UnknownSetting", {"set", "colour", "#123456"}),
      bad("UnknownCommand", {"frobnicate"}),
      bad("SetWithoutValue", {"set", "framing"}),
      bad("SetWithTooManyWords", {"set", "framing", "on", "off"}),
  };
}

// Joins the settings fixture with a parameter, so each case gets its own set-up and tear-down.
class GoodInputTest : public SettingsToolTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(GoodInputTest, WritesWhatTheLibraryThenReads) {
  Store(GetParam().solutionBefore);
  const ToolResult result = RunTool(GetParam().arguments);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  // Warnings go to the error output as well, so this also rules them out.
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(ReadAsTheLibraryDoes(), GetParam().expected);
}

// The last argument names each test after its case, as in
// Inputs/GoodInputTest.WritesWhatTheLibraryThenReads/FramingOn, instead of by its index.
INSTANTIATE_TEST_SUITE_P(Inputs, GoodInputTest, ::testing::ValuesIn(GoodInputs()),
                         [](const auto& test) { return std::string(test.param.name); });

class BadInputTest : public SettingsToolTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(BadInputTest, FailsWithOneLineAndWritesNothing) {
  Store(GetParam().solutionBefore);
  const ToolResult result = RunTool(GetParam().arguments);
  EXPECT_NE(result.exitCode, 0);
  EXPECT_EQ(LineCount(WithoutCarriageReturns(result.errors)), 1u) << result.errors;
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(ReadAsTheLibraryDoes(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(BadInputs()),
                         [](const auto& test) { return std::string(test.param.name); });

// Nothing is stored first, so the first command has to make the key. The second must keep the 0x02
// the first one wrote, and the image nobody set reads as empty.
TEST_F(SettingsToolTest, SettingCreatesMissingKeys) {
  ASSERT_EQ(RunTool({"set", "framing", "on"}).exitCode, 0);
  ASSERT_EQ(RunTool({"set", "color", "#0000FF"}).exitCode, 0);
  EXPECT_EQ(ReadAsTheLibraryDoes(), (Settings{0x02, 0x000000FF, u""}));
}

TEST_F(SettingsToolTest, ShowsTheSettingsByName) {
  Store(0x1A);  // Framing on, background in mode 2, one other bit.
  const ToolResult result = RunTool({"show"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(WithoutCarriageReturns(result.output),
            StoreLine() +
                "solution: 0x0000001A\nframing: on\nbackground: color\ncolor: #123456\n"
                "image: C:\\old\\image.png\n");
}

TEST_F(SettingsToolTest, ShowSaysWhenTheKeyIsMissing) {
  const ToolResult result = RunTool({"show"});
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  // StoreLine ends in a newline; it is cut off because the note follows on the same line. Only the
  // beginning is compared, so the rest of the message may change.
  const std::string missing = StoreLine().substr(0, StoreLine().size() - 1) +
                              " (missing: the library reads every value as 0";
  EXPECT_EQ(result.output.rfind(missing, 0), 0u) << result.output;
}

// The image mode without a picture is written, but told: the user meant one.
TEST_F(SettingsToolTest, ImageBackgroundWithoutAPictureWarns) {
  struct PictureCase {
    const char* name;
    bool pictureStored;
    bool warned;
  };
  for (const PictureCase& c :
       {PictureCase{"no picture", false, true}, PictureCase{"a picture", true, false}}) {
    SCOPED_TRACE(c.name);
    // Without this the second round would start with the image mode left by the first.
    DeleteKeyTree(kSettingsKeyPath);
    if (c.pictureStored) Store(0x00);
    const ToolResult result = RunTool({"set", "background", "image"});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors.find("warning: no picture is set") != std::string::npos, c.warned)
        << result.errors;
  }
}

TEST_F(SettingsToolTest, WatchPrintsEachChangeUntilInterrupted) {
  Store(0x00);
  ToolProcess watch({"watch"});
  // Each change is made only after the line for the state before it has appeared. Two changes made
  // at once could be seen as one and printed as a single line.
  ASSERT_TRUE(tools::WaitUntil([&] { return LineCount(watch.Output()) == 1; })) << watch.Errors();
  ASSERT_EQ(RunTool({"set", "background", "blur"}).exitCode, 0);
  ASSERT_TRUE(tools::WaitUntil([&] { return LineCount(watch.Output()) == 2; })) << watch.Errors();
  ASSERT_EQ(RunTool({"set", "color", "#FF0000"}).exitCode, 0);
  ASSERT_TRUE(tools::WaitUntil([&] { return LineCount(watch.Output()) == 3; })) << watch.Errors();
  // Each line gives the whole state, not just the setting that changed.
  EXPECT_EQ(WithoutCarriageReturns(watch.Output()),
            "framing off, background off, color #123456, image C:\\old\\image.png\n"
            "framing off, background blur, color #123456, image C:\\old\\image.png\n"
            "framing off, background blur, color #FF0000, image C:\\old\\image.png\n");
  // Where the process cannot be interrupted, the exit code and error output go unchecked.
  if (!watch.Interrupt()) return;  // Ended by the destructor instead.
  EXPECT_EQ(watch.Wait(), 0);
  EXPECT_EQ(watch.Errors(), "");
}

#ifndef _WIN32
TEST_F(SettingsToolTest, WritesBelowTheRootTheEnvironmentNames) {
  Store(0x00);
  ReadAsTheLibraryDoes();  // This process keeps the root it chose first.
  const std::filesystem::path root = ScratchPath("vxa-settings-tool-root");
  std::filesystem::remove_all(root);
  // The tool inherits this variable from the test process. It is removed right after the run so
  // that later tests do not pass it on.
  setenv("VXA_SETTINGS_ROOT", root.c_str(), 1);
  const ToolResult result = RunTool({"set", "framing", "on"});
  unsetenv("VXA_SETTINGS_ROOT");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  std::ifstream written(root / "SOFTWARE" / "Vellmar" / "VXASolution" / "Solution",
                        std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  // The value is four bytes with the lowest first. The length is given because the text holds zero
  // bytes, at which a plain literal would end.
  EXPECT_EQ(bytes, std::string("\x02\0\0\0", 4));
  // The store this process chose earlier is unchanged, so the tool wrote under the named root and
  // not here.
  EXPECT_EQ(ReadAsTheLibraryDoes(), Unchanged(0x00));
  std::filesystem::remove_all(root);
}
#endif

TEST_F(SettingsToolTest, WatchWithoutTheKeySaysSo) {
  // A missing key is an error for "watch", while "show" reports it and exits with 0.
  const ToolResult result = RunTool({"watch"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(LineCount(WithoutCarriageReturns(result.errors)), 1u) << result.errors;
}

}  // namespace
}  // namespace vxa::testing
