// The background sample's person model on the built-in clip in colour mode:
// the mask read back from the output frames against the drawn figures, at a
// 4:3 size (the square model) and a 16:9 one (the wide model).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/simulator/SimulatorRun.h"

namespace vxa::simulator {
namespace {

// The clip's whole cycle (one, two and three people), or its first half.
constexpr int kFrames = VXA_SIMULATOR_MASK_FRAMES;
// The model loads on the engine's own thread while the first frames pass
// with the person kept as they are; two seconds is ample even under the
// sanitizers and Wine.
constexpr int kLoadingFrames = 60;

struct MaskCase {
  const char* size;
  double leastMedian;  // Over every frame, as the summary gives it.
  double leastWorst;   // Over the frames once the model is loaded.
};

std::ostream& operator<<(std::ostream& out, const MaskCase& c) { return out << c.size; }

class SyntheticMaskRunTest : public ::testing::TestWithParam<MaskCase> {};

// The number after |label| in |text|, -1 without one.
double NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::stod(text.substr(at + label.size()));
}

TEST_P(SyntheticMaskRunTest, TheMaskCoversTheDrawnPeopleAndLittleElse) {
  if (!testing::DemoFolderHasEngines()) GTEST_SKIP() << "the demo folder has no engines";
  for (const char* file : {"selfie_segmentation.onnx", "selfie_segmentation_landscape.onnx"}) {
    if (!std::filesystem::exists(std::string(VXA_DEMO_DIR) + "/" + file)) {
      GTEST_SKIP() << "the demo folder has no " << file;
    }
  }
  const MaskCase& c = GetParam();
  const std::string out = std::string(VXA_SIMULATOR_TEST_OUT) + "/mask-" + c.size;
  // Paced, so the frames after kLoadingFrames come that long after the start.
  const testing::RunResult run = testing::RunSimulator(
      {"--faces", "truth", "--settings", "colour", "--frames", std::to_string(kFrames), "--fps",
       "30", "--size", c.size, "--out", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("no person model"), std::string::npos) << run.out;

  const double median = NumberAfter(run.out, "colour frames, IoU median ");
  EXPECT_GE(median, c.leastMedian) << run.out;
  EXPECT_NE(run.out.find("frames with a ghost: 0\n"), std::string::npos) << run.out;

  std::ifstream jsonl(out + "/frames.jsonl");
  std::vector<double> ious;
  for (std::string line; std::getline(jsonl, line);)
    ious.push_back(NumberAfter(line, "\"mask_iou\":"));
  ASSERT_EQ(ious.size(), static_cast<size_t>(kFrames));
  const auto worst = std::min_element(ious.begin() + kLoadingFrames, ious.end());
  EXPECT_GE(*worst, c.leastWorst) << "frame " << worst - ious.begin() << "\n" << run.out;
}

// Measured: 640x480 median 0.967, worst 0.936; 1280x720 0.949 and 0.916.
const MaskCase kCases[] = {
    {"640x480", 0.95, 0.90},
#if !defined(__SANITIZE_THREAD__)
    {"1280x720", 0.935, 0.89},
#endif
};
INSTANTIATE_TEST_SUITE_P(Sizes, SyntheticMaskRunTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MaskCase>& tested) {
                           std::string name = tested.param.size;
                           std::replace(name.begin(), name.end(), 'x', '_');
                           return "Frame" + name;
                         });

}  // namespace
}  // namespace vxa::simulator
