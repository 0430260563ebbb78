// The built-in clip in colour mode with its own faces: the truth lines of
// the summary and the truth fields of frames.jsonl.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "tests/simulator/SimulatorRun.h"

namespace vxa::simulator {
namespace {

constexpr int kFrames = 20;

// The number after |label| in |text|, -1 without one.
double NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::stod(text.substr(at + label.size()));
}

TEST(TruthSummaryTest, ColourModeJudgedAgainstTheDrawnFigures) {
  if (!testing::DemoFolderHasEngines()) GTEST_SKIP() << "the demo folder has no engines";
  const std::string out = std::string(VXA_SIMULATOR_TEST_OUT) + "/truth";
  const testing::RunResult run = testing::RunSimulator(
      {"--faces", "truth", "--settings", "colour", "--frames", std::to_string(kFrames), "--fps",
       "0", "--size", "320x240", "--out", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The clip's own boxes are on its own heads: any false face or missed head
  // means the two disagree.
  EXPECT_NE(run.out.find("faces from the clip itself against the drawn heads: false faces 0 "
                         "(after the first 2 frames: 0), missed heads 0 (after the first 2 "
                         "frames: 0)\n"),
            std::string::npos)
      << run.out;

  std::ifstream jsonl(out + "/frames.jsonl");
  int measured = 0;
  for (std::string line; std::getline(jsonl, line);) {
    SCOPED_TRACE(line);
    EXPECT_NE(line.find("\"false_faces\":0,\"missed_heads\":0,"), std::string::npos);
    const double iou = NumberAfter(line, "\"mask_iou\":");
    if (iou < 0) continue;
    ++measured;
    EXPECT_LE(iou, 1.0);
    EXPECT_GT(NumberAfter(line, "\"kept_share\":"), 0.0);
    EXPECT_NE(line.find("\"ghost\":false}"), std::string::npos);  // Nobody leaves this early.
  }
  EXPECT_EQ(measured, kFrames);  // Colour was stored before the first frame.
  const std::string maskLine =
      "mask against the drawn figures: " + std::to_string(measured) + " colour frames, IoU median ";
  const double median = NumberAfter(run.out, maskLine);
  const std::string fromMaskLine = run.out.substr(std::min(run.out.find(maskLine), run.out.size()));
  const double worst = NumberAfter(fromMaskLine, ", worst ");
  EXPECT_GT(median, 0) << run.out;
  EXPECT_LE(median, 1.0) << run.out;
  EXPECT_GT(worst, 0) << run.out;
  EXPECT_LE(worst, median) << run.out;
  EXPECT_NE(run.out.find("frames with a ghost: 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("colour mode: " + std::to_string(kFrames) +
                         " frames, with only the colour (under 1% kept): 0\n"),
            std::string::npos)
      << run.out;
}

// The face finder over one whole cycle of the clip, where figures come into
// view beside one already followed and leave again: every head has its one
// face from its first frame, and no box stays behind a figure that left.
TEST(TruthSummaryTest, TheFaceFinderPutsOneFaceOnEveryHeadFromItsFirstFrame) {
  if (!testing::DemoFolderHasEngines()) GTEST_SKIP() << "the demo folder has no engines";
#if defined(__SANITIZE_THREAD__)
  // The finder runs on the simulator's own thread: what this judges is its
  // rules, which the native and ASan builds judge in a fraction of the time.
  GTEST_SKIP() << "the face finder's figures are judged in the other builds";
#endif
  const testing::RunResult run = testing::RunSimulator(
      {"--faces", "finder", "--settings", "keep", "--frames", "240", "--fps", "0", "--size",
       "640x480", "--out", std::string(VXA_SIMULATOR_TEST_OUT) + "/truth-finder"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  if (run.out.find("faces from the face finder") == std::string::npos) {
    GTEST_SKIP() << "this build has no face finder: " << run.out;
  }
  EXPECT_NE(run.out.find("false faces 0 (after the first 2 frames: 0), missed heads "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("(after the first 2 frames: 0)\n"), std::string::npos) << run.out;
}

TEST(TruthSummaryTest, FramingForTheWholeClipHasNoMaskToJudge) {
  if (!testing::DemoFolderHasEngines()) GTEST_SKIP() << "the demo folder has no engines";
  const testing::RunResult run = testing::RunSimulator(
      {"--faces", "truth", "--settings", "framing", "--frames", "12", "--fps", "0", "--size",
       "320x240", "--out", std::string(VXA_SIMULATOR_TEST_OUT) + "/truth-framing"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("settings: framing at frame 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("framing: 12 frames,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("mask against the drawn figures: no colour frames\n"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace vxa::simulator
