// The command line: what a person mistypes gets one line and a failing exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/simulator/SimulatorRun.h"
#include "tools/host_simulator/Arguments.h"

namespace vxa::simulator {
namespace {

using testing::RunSimulator;

// One refused command line. The args leave out the program name, which RunSimulator puts in front,
// and expectedWords is only a fragment of the error line.
struct BadCommandLine {
  std::vector<std::string> args;
  const char* expectedWords;
};

TEST(HostSimulatorArgumentsTest, BadCommandLineGivesOneLineAndFailingExit) {
  const BadCommandLine cases[] = {
      {{"--frame", "10"}, "unknown argument '--frame'"},
      {{"extra"}, "unknown argument 'extra'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames takes"},
      {{"--frames", "12x"}, "--frames takes"},
      {{"--size", "641x480"}, "--size takes"},
      {{"--size", "640"}, "--size takes"},
      {{"--size", "x480"}, "--size takes"},
      {{"--size", "8x8"}, "--size takes"},
      {{"--format", "rgb"}, "--format takes nv12 or yuy2"},
      {{"--fps", "-1"}, "--fps takes"},
      {{"--settings", "live"}, "--settings takes keep"},
      {{"--faces", "haar"}, "--faces takes finder or truth"},
      {{"--input", "clip.avi", "--faces", "truth"}, "--faces truth needs the built-in clip"},
      {{"--input", "no-such-clip.mp4"}, "no such file: no-such-clip.mp4"},
      {{"--library", "no-such-folder", "--frames", "1"}, "cannot load"},
  };
  for (const BadCommandLine& bad : cases) {
    const std::string shown = ::testing::PrintToString(bad.args);
    const testing::RunResult result = RunSimulator(bad.args);
    EXPECT_NE(result.exitCode, 0) << shown;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << shown << result.err;
    EXPECT_EQ(result.err.back(), '\n') << shown;
    EXPECT_NE(result.err.find(bad.expectedWords), std::string::npos) << shown << result.err;
    EXPECT_EQ(result.out, "") << shown;
  }
}

TEST(HostSimulatorArgumentsTest, ValuesReachTheOptions) {
  const char* argv[] = {"host_simulator", "--size", "320x240",    "--format", "yuy2", "--fps", "0",
                        "--frames",       "7",      "--settings", "keep"};
  Options options;
  std::string error;
  ASSERT_TRUE(ParseArguments(11, argv, &options, &error)) << error;
  EXPECT_EQ(options.width, 320);
  EXPECT_EQ(options.height, 240);
  EXPECT_EQ(options.format, PixelFormat::kYuy2);
  EXPECT_EQ(options.fps, 0);
  EXPECT_EQ(options.frames, 7);
  EXPECT_EQ(options.settings, SettingsPlan::kKeep);
}

}  // namespace
}  // namespace vxa::simulator
