// Real footage through the simulator as a new user would run it: the first
// 240 frames of Megamind.avi (Debian's opencv-doc) at 640 x 480, with a
// 12-megapixel JPEG as the image step's picture. The figures the simulator
// prints must stay within what the samples promise. The sanitizer builds,
// which judge no frame times, run a smaller picture (and TSan fewer, smaller
// frames).
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "settings/SettingsContract.h"
#include "tests/simulator/SimulatorRun.h"
#include "tools/host_simulator/SettingsSchedule.h"

namespace vxa::simulator {
namespace {

const char kFootage[] = "/usr/share/doc/opencv-doc/examples/data/Megamind.avi";
const std::string kOut = std::string(VXA_SIMULATOR_TEST_OUT) + "/real-footage";

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The frame times are judged: a picture as large as a camera's.
constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000;
#else
// The frame times are not judged: a smaller picture takes the same path.
constexpr int kPictureWidth = 1000;
constexpr int kPictureHeight = 750;
#endif

// A JPEG of a smooth gradient: as costly to decode as a photo of its size.
bool WritePicture(const std::string& path) {
  const int width = kPictureWidth, height = kPictureHeight;
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<unsigned char>(x * 255 / width);
      p[1] = static_cast<unsigned char>(y * 255 / height);
      p[2] = static_cast<unsigned char>((x + y) % 256);
    }
  }
  return stbi_write_jpg(path.c_str(), width, height, 3, rgb.data(), 90) != 0;
}

// The number after |label| on the line of the summary that has it.
double FigureAfter(const std::string& summary, const std::string& label) {
  const size_t at = summary.find(label);
  if (at == std::string::npos) return -1;
  return std::stod(summary.substr(at + label.size()));
}

TEST(RealFootageRunTest, MegamindStaysWithinTheTargets) {
  if (!testing::DemoFolderHasEngines()) GTEST_SKIP() << "the demo folder has no engines";
  if (!std::filesystem::exists(kFootage)) GTEST_SKIP() << kFootage << " is missing (opencv-doc)";
  std::filesystem::create_directories(kOut);
  const std::string picture = kOut + "/picture.jpg";
  ASSERT_TRUE(WritePicture(picture));
  const testing::RunResult run = testing::RunSimulator(
      {"--input", kFootage, "--frames", std::to_string(VXA_SIMULATOR_FOOTAGE_FRAMES), "--size",
       VXA_SIMULATOR_FOOTAGE_SIZE, "--fps", "30", "--picture", picture, "--out", kOut});
  if (run.err.find("without OpenCV") != std::string::npos) {
    GTEST_SKIP() << "this build reads no --input files";
  }
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string& summary = run.out;
  EXPECT_LE(FigureAfter(summary, "zoom reversals per 100 frames: "), 3.0) << summary;
  EXPECT_EQ(FigureAfter(summary, "faces cut by the crop: "), 0) << summary;
  // The person is there in every frame of the colour step. (The summary's
  // faces replaced by the background count the cascade's false faces too,
  // on a glass or a dark area, which the person model rightly replaces.)
  EXPECT_EQ(FigureAfter(summary, "% kept): "), 0) << summary;
  EXPECT_NE(summary.find("truth: none"), std::string::npos) << summary;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The picture is decoded on the engine's own thread: no frame waits for it
  // (that would take the decode's 100 ms and more). A frame with the person
  // model costs up to about 6 ms, and twice that and more on a loaded
  // two-core machine: the bound is well above both and well below a decode.
  EXPECT_LE(FigureAfter(summary, "worst with the picture: "), 50000) << summary;
#endif
  std::filesystem::remove(picture);
}

}  // namespace
}  // namespace vxa::simulator
