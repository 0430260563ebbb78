// --input of what is not a picture or a video: one accurate line, a failing
// exit, and never a wait on a FIFO or a device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "tests/simulator/SimulatorRun.h"
#include "tests/support/ScratchPath.h"

namespace vxa::simulator {
namespace {

// Where the runs that fail write nothing.
const char* const kInputsOut = VXA_SIMULATOR_TEST_OUT "/inputs";

namespace fs = std::filesystem;

struct InputCase {
  std::string path;
  std::string saying;  // Part of the one line.
};

TEST(InputFileTest, WhatIsNotAPictureOrAVideoFailsWithOneAccurateLine) {
  const fs::path folder = vxa::testing::ScratchPath("vxa-simulator-inputs");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string header = (folder / "header.bmp").u8string();
  {
    // A BMP header claiming a picture, and no pixels.
    std::ofstream file(header, std::ios::binary);
    file << "BM";
    file << std::string(60, '\0');
  }
  const std::string gifHeader = (folder / "header.gif").u8string();
  // The six bytes a decoder's probe spun on for ever.
  std::ofstream(gifHeader, std::ios::binary) << "GIF89a";
  std::vector<InputCase> cases = {
      {(folder / "missing.png").u8string(), "no such file"},
      {folder.u8string(), "is a folder"},
      {gifHeader, "is a GIF cut short: 6 bytes"},
  };
#if !defined(_WIN32)
  const std::string fifo = (folder / "clip.avi").u8string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({fifo, "not a regular file"});
  cases.push_back({"/dev/zero", "not a regular file"});
#endif
  for (const InputCase& input : cases) {
    SCOPED_TRACE(input.path);
    const testing::RunResult run =
        testing::RunSimulator({"--input", input.path, "--settings", "keep", "--frames", "3",
                               "--fps", "0", "--out", kInputsOut});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(input.saying), std::string::npos) << run.err;
    const std::string said = testing::WithoutTheCascadeNotice(run.err);
    EXPECT_EQ(said.find('\n'), said.size() - 1) << run.err;
  }
  // A regular file that no decoder reads a frame from, where the build has
  // one. Not under ThreadSanitizer: OpenCV's GDAL reader, which tries the
  // file too, takes its own two locks in an order TSan reports.
#if !defined(__SANITIZE_THREAD__)
  const testing::RunResult run =
      testing::RunSimulator({"--input", header, "--settings", "keep", "--frames", "3", "--fps", "0",
                             "--out", kInputsOut});
  EXPECT_NE(run.exitCode, 0) << run.out;
  const std::string said = testing::WithoutTheCascadeNotice(run.err);
  EXPECT_EQ(said.find('\n'), said.size() - 1) << run.err;
#endif
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vxa::simulator
