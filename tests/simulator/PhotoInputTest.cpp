// A photo as --input: the host's face finder, on the face models beside the
// library in the demo folder, hands on the one face of the photo on every
// frame once it is confirmed. With OpenCV the photo is filmed swaying; the
// build without it (Windows) reads it with stb and films it still.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/simulator/SimulatorRun.h"

namespace vxa::simulator {
namespace {

const std::string kPhoto = VXA_SIMULATOR_TEST_PHOTO;
const std::string kOut = std::string(VXA_SIMULATOR_TEST_OUT) + "/photo";

// How many boxes the "faces_in" list of one frames.jsonl line holds.
int FacesIn(const std::string& line) {
  const std::string key = "\"faces_in\":[";
  const size_t start = line.find(key);
  if (start == std::string::npos) return -1;
  const size_t end = line.find("]]", start);
  if (line.compare(start + key.size(), 1, "]") == 0) return 0;
  if (end == std::string::npos) return -1;
  int boxes = 1;
  for (size_t at = line.find("],[", start); at != std::string::npos && at < end;
       at = line.find("],[", at + 1)) {
    ++boxes;
  }
  return boxes;
}

TEST(PhotoInputTest, TheOneFaceOfThePhotoOnEveryFrame) {
  if (!testing::DemoFolderHasEngines()) GTEST_SKIP() << "the demo folder has no engines";
  if (!std::filesystem::exists(VXA_DEMO_DIR "/face_detection_back_256x256.onnx")) {
    GTEST_SKIP() << "the demo folder has no face models";
  }
  if (!std::filesystem::exists(kPhoto)) GTEST_SKIP() << kPhoto << " is missing (opencv-doc)";
  const testing::RunResult run =
      testing::RunSimulator({"--input", kPhoto, "--frames", "20", "--fps", "0", "--out", kOut});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The models found the faces: no line about a stand-in.
  EXPECT_EQ(run.err.find("cascade"), std::string::npos) << run.err;
  std::ifstream frames(kOut + "/frames.jsonl");
  std::string line;
  int frame = 0;
  while (std::getline(frames, line)) {
    SCOPED_TRACE(line);
    // Both models agree on the face at once: it counts from frame 0.
    EXPECT_EQ(FacesIn(line), 1);
    ++frame;
  }
  EXPECT_EQ(frame, 20);
}

}  // namespace
}  // namespace vxa::simulator
