// The viewer's command line and the lines it prints for each message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/vxa-log/ViewerLines.h"
#include "tools/vxa-log/ViewerOptions.h"

namespace vxa::logviewer {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ViewerLinesTest, OnlyTheLibrarysLinesUnlessAll) {
  const std::string message =
      "[VXASolution][ERROR][jxv] Orvex.dll handle == false (126)\r\n"
      "host: frame 12\n"
      " [VXASolution] not at the start\n"
      "[VXASolution][ERROR][jxv] Error in RegOpenKeyEx (2)\n";
  EXPECT_THAT(LinesToPrint(42, message, false),
              ElementsAre("42: [VXASolution][ERROR][jxv] Orvex.dll handle == false (126)",
                          "42: [VXASolution][ERROR][jxv] Error in RegOpenKeyEx (2)"));
  EXPECT_THAT(LinesToPrint(42, message, true),
              ElementsAre("42: [VXASolution][ERROR][jxv] Orvex.dll handle == false (126)",
                          "42: host: frame 12", "42:  [VXASolution] not at the start",
                          "42: [VXASolution][ERROR][jxv] Error in RegOpenKeyEx (2)"));
}

TEST(ViewerLinesTest, LineEnds) {
  EXPECT_THAT(LinesToPrint(7, "", true), IsEmpty());
  EXPECT_THAT(LinesToPrint(7, "no end", true), ElementsAre("7: no end"));
  EXPECT_THAT(LinesToPrint(7, "a\n\nb\n", true), ElementsAre("7: a", "7: ", "7: b"));
  EXPECT_THAT(LinesToPrint(4294967295u, "[VXASolution]", false),
              ElementsAre("4294967295: [VXASolution]"));
}

TEST(ViewerOptionsTest, GoodCommandLines) {
  struct Case {
    std::vector<const char*> arguments;
    bool all;
    uint64_t lines;
    uint32_t seconds;
  };
  const Case cases[] = {
      {{}, false, 0, 0},
      {{"--all"}, true, 0, 0},
      {{"--count", "3", "--timeout", "20"}, false, 3, 20},
      {{"--timeout", "4294967", "--all", "--count", "18446744073709551615"},
       true,
       18446744073709551615u,
       4294967},
  };
  for (const Case& c : cases) {
    ViewerOptions options;
    std::string error;
    ASSERT_TRUE(ParseViewerOptions(static_cast<int>(c.arguments.size()), c.arguments.data(),
                                   &options, &error))
        << error;
    EXPECT_EQ(options.allProcesses, c.all);
    EXPECT_EQ(options.maxLines, c.lines);
    EXPECT_EQ(options.timeoutSeconds, c.seconds);
  }
}

TEST(ViewerOptionsTest, BadCommandLines) {
  const std::vector<std::vector<const char*>> cases = {
      {"--count"},
      {"--count", "0"},
      {"--count", "-1"},
      {"--count", "3x"},
      {"--count", "+3"},
      {"--count", "18446744073709551616"},
      {"--timeout", "0"},
      {"--timeout", "4294968"},
      {"--timeout"},
      {"--verbose"},
      {"all"},
  };
  for (const auto& arguments : cases) {
    ViewerOptions options;
    std::string error;
    EXPECT_FALSE(
        ParseViewerOptions(static_cast<int>(arguments.size()), arguments.data(), &options, &error))
        << arguments[0] << " " << (arguments.size() > 1 ? arguments[1] : "");
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace vxa::logviewer
