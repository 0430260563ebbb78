// The built-in clip through the library and the sample engines, paced at
// 30 frames a second with the settings switched live, judged from what the
// simulator wrote: frames.jsonl and the output frames.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "settings/SettingsContract.h"
#include "tests/simulator/SimulatorRun.h"
#include "tests/support/SettingsWriter.h"
#include "toolkit/pictures/FaceQ31.h"
#include "toolkit/pictures/SyntheticClip.h"
#include "tools/host_simulator/BackgroundPicture.h"
#include "tools/host_simulator/SettingsSchedule.h"
#include "tools/host_simulator/StoreAccess.h"

namespace vxa::simulator {
namespace {

constexpr int kFrames = VXA_SIMULATOR_CLIP_FRAMES;
constexpr int kWidth = VXA_SIMULATOR_CLIP_WIDTH;
constexpr int kHeight = VXA_SIMULATOR_CLIP_HEIGHT;
// One clip run serves every test here (see testing::RunSimulatorOnce).
const std::string kOut = testing::SharedOutFolder(std::string(VXA_SIMULATOR_TEST_OUT) + "/live");

// One line of frames.jsonl, the fields these tests look at.
struct FrameLine {
  int frame = -1;
  uint32_t solution = 0;
  std::string engine;
  std::vector<FaceRect> facesOut;
};

// The numbers of the value after "name": in a line the simulator wrote.
std::vector<long long> NumbersOf(const std::string& line, const std::string& name) {
  std::vector<long long> numbers;
  size_t at = line.find("\"" + name + "\":");
  // A missing name gives an empty list, which ParseLine's at(0) turns into an exception for the
  // fields it must have.
  if (at == std::string::npos) return numbers;
  // Skips the name, its two quotes and the colon.
  at += name.size() + 3;
  int depth = 0;
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (c == '-' || (c >= '0' && c <= '9')) {
      char* end = nullptr;
      numbers.push_back(std::strtoll(line.c_str() + at, &end, 10));
      // Steps back to the number's last digit, because the loop's own increment then moves on to
      // the character after it.
      at = static_cast<size_t>(end - line.c_str()) - 1;
    }
    // Inside brackets a comma only separates elements; at depth 0 it ends the value. So 12, gives
    // one number, while [[1,2],[3,4]], gives four, flattened, and stops at the outer closing
    // bracket.
    if (depth == 0 && (c == ',' || c == ']' || c == '}')) break;
  }
  return numbers;
}

FrameLine ParseLine(const std::string& line) {
  FrameLine parsed;
  parsed.frame = static_cast<int>(NumbersOf(line, "frame").at(0));
  parsed.solution = static_cast<uint32_t>(NumbersOf(line, "solution").at(0));
  const size_t engine = line.find(R"("engine":")") + 10;
  parsed.engine = line.substr(engine, line.find('"', engine) - engine);
  const std::vector<long long> faces = NumbersOf(line, "faces_out");
  for (size_t i = 0; i + 3 < faces.size(); i += 4) {
    parsed.facesOut.push_back({static_cast<int32_t>(faces[i]), static_cast<int32_t>(faces[i + 1]),
                               static_cast<int32_t>(faces[i + 2]),
                               static_cast<int32_t>(faces[i + 3]), 0});
  }
  return parsed;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
  [[nodiscard]] const unsigned char* At(int x, int y) const {
    return pixels.get() + static_cast<int64_t>(y * width + x) * 3;
  }
  [[nodiscard]] int Luma(int x, int y) const {
    const unsigned char* p = At(x, y);
    return 16 + ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8);
  }
};

// Frame 7 is read from frames/00007.png under kOut. The last argument makes stb deliver three
// channels whatever the file holds, as Picture::At expects. On failure the pixels are null, so
// callers check them first.
Picture LoadFrame(int frame) {
  char name[32];
  std::snprintf(name, sizeof(name), "/frames/%05d.png", frame);
  Picture picture;
  int channels = 0;
  picture.pixels.reset(
      stbi_load((kOut + name).c_str(), &picture.width, &picture.height, &channels, 3));
  return picture;
}

class HostSimulatorRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing::DemoFolderHasEngines()) return;
    // The clip's own faces: what the library does with them is judged
    // here, not what a face finder makes of the clip.
    run_ = new testing::RunResult(testing::RunSimulatorOnce(
        {"--frames", std::to_string(kFrames), "--fps", "30", "--faces", "truth", "--size",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--out", kOut}));
    lines_ = new std::vector<FrameLine>;
    std::ifstream jsonl(kOut + "/frames.jsonl");
    for (std::string line; std::getline(jsonl, line);) lines_->push_back(ParseLine(line));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete lines_;
    run_ = nullptr;
    lines_ = nullptr;
  }
  void SetUp() override {
    if (run_ == nullptr) GTEST_SKIP() << "the demo folder " VXA_DEMO_DIR " has no engines";
    ASSERT_EQ(run_->exitCode, 0) << run_->err;
    ASSERT_EQ(lines_->size(), static_cast<size_t>(kFrames));
  }

  static testing::RunResult* run_;
  static std::vector<FrameLine>* lines_;
};

testing::RunResult* HostSimulatorRunTest::run_ = nullptr;
std::vector<FrameLine>* HostSimulatorRunTest::lines_ = nullptr;

struct Window {
  int left;
  int top;
  int right;  // Exclusive.
  int bottom;
  [[nodiscard]] bool Overlaps(const Window& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

Window AroundFace(const FaceEdges& edges) {
  constexpr int kSlack = 8;
  return {static_cast<int>(std::floor(edges.left)) - kSlack,
          static_cast<int>(std::floor(edges.top)) - kSlack,
          static_cast<int>(std::ceil(edges.right)) + kSlack + 1,
          static_cast<int>(std::ceil(edges.bottom)) + kSlack + 1};
}

// Compares each reported box with the bright pixels really found in the output frame. The search
// covers only the box's surroundings, so a box far from its face finds nothing and fails.
TEST_F(HostSimulatorRunTest, FaceBoxesOnTheFramedOutputSitOnTheDrawnFaces) {
  int checked = 0;
  for (const FrameLine& line : *lines_) {
    if (line.engine != "framing") continue;
    const Picture picture = LoadFrame(line.frame);
    ASSERT_NE(picture.pixels, nullptr) << "frame " << line.frame;
    std::vector<Window> windows;
    for (const FaceRect& face : line.facesOut) {
      windows.push_back(AroundFace(EdgesInPixels(face, kWidth, kHeight)));
    }
    for (size_t i = 0; i < windows.size(); ++i) {
      const Window& window = windows[i];
      // Only faces wholly in the picture and clear of the others can be told apart.
      bool clear =
          window.left >= 0 && window.top >= 0 && window.right <= kWidth && window.bottom <= kHeight;
      for (size_t j = 0; j < windows.size(); ++j) clear &= i == j || !window.Overlaps(windows[j]);
      if (!clear) continue;
      // Starts inside out, so the first bright pixel sets all four edges. If none is found, right
      // stays -1, which the assertion below catches. Unlike the search window, right and bottom
      // are inclusive here.
      Window drawn = {kWidth, kHeight, -1, -1};
      for (int y = window.top; y < window.bottom; ++y) {
        for (int x = window.left; x < window.right; ++x) {
          if (picture.Luma(x, y) <= kFaceLumaThreshold) continue;
          drawn = {std::min(drawn.left, x), std::min(drawn.top, y), std::max(drawn.right, x),
                   std::max(drawn.bottom, y)};
        }
      }
      const FaceEdges box = EdgesInPixels(line.facesOut[i], kWidth, kHeight);
      const std::string where =
          "frame " + std::to_string(line.frame) + " face " + std::to_string(i);
      ASSERT_GE(drawn.right, 0) << "no face under the box, " << where;
      // Both in pixels, right and bottom inclusive.
      EXPECT_NEAR(drawn.left, box.left, 2.0) << where;
      EXPECT_NEAR(drawn.top, box.top, 2.0) << where;
      EXPECT_NEAR(drawn.right, box.right, 2.0) << where;
      EXPECT_NEAR(drawn.bottom, box.bottom, 2.0) << where;
      ++checked;
    }
  }
  // The framing part of the clip shows one to three faces on every frame.
  EXPECT_GE(checked, kFrames / 3);
}

// What a person sees in an output frame, told from its top-left corner,
// which no figure reaches.
enum class Look { kFramed, kColour, kImage, kBlurred, kUntouched };

// The engine name settles framing and none by itself. The remaining looks come from one engine and
// are told apart by the pixel at (3, 3): the demo colour first, then the background picture's own
// corner, and anything else counts as blurred.
Look LookOf(const FrameLine& line, const Rgb& pictureCorner) {
  if (line.engine == "framing") return Look::kFramed;
  if (line.engine == "none") return Look::kUntouched;
  const Picture picture = LoadFrame(line.frame);
  if (picture.pixels == nullptr) return Look::kUntouched;
  const unsigned char* corner = picture.At(3, 3);
  // Each channel may be off by 16, as an exact match would not survive the rounding of colour
  // conversion.
  const auto near = [corner](Rgb c) {
    return std::abs(corner[0] - c.r) <= 16 && std::abs(corner[1] - c.g) <= 16 &&
           std::abs(corner[2] - c.b) <= 16;
  };
  // Red is in bits 16 to 23, green in 8 to 15 and blue in the lowest eight; the casts drop the
  // rest.
  const Rgb colour = {static_cast<uint8_t>(kDemoColour >> 16),
                      static_cast<uint8_t>(kDemoColour >> 8), static_cast<uint8_t>(kDemoColour)};
  if (near(colour)) return Look::kColour;
  if (near(pictureCorner)) return Look::kImage;
  return Look::kBlurred;
}

// The value is compared whole, not bit by bit, so anything other than these four counts as
// untouched.
Look ExpectedLook(uint32_t solution) {
  switch (solution) {
    case kSolutionFraming:
      return Look::kFramed;
    case kSolutionColor:
      return Look::kColour;
    case kSolutionImage:
      return Look::kImage;
    case kSolutionEffect:
      return Look::kBlurred;
    default:
      return Look::kUntouched;
  }
}

// For each step, finds the first frame that looks as expected, then checks how late it came and
// that the step's last frame still looks so. The recorded solution is compared only up to that
// first frame.
TEST_F(HostSimulatorRunTest, EveryScheduledSwitchReachesTheEnginesWithinTenFrames) {
  const RgbImage background = MakeBackgroundPicture(kWidth, kHeight);
  const uint8_t* cornerPixel = background.At(3, 3);
  const Rgb pictureCorner = {cornerPixel[0], cornerPixel[1], cornerPixel[2]};
  const std::vector<ScheduleStep> schedule = LiveSchedule(kFrames);
  for (size_t step = 0; step < schedule.size(); ++step) {
    const int from = schedule[step].frame;
    // A step lasts until the next one starts, and the last step until the clip ends.
    const int to = step + 1 < schedule.size() ? schedule[step + 1].frame : kFrames;
    const Look expected = ExpectedLook(schedule[step].solution);
    int landed = -1;
    for (int frame = from; frame < to && landed < 0; ++frame) {
      EXPECT_EQ((*lines_)[frame].solution, schedule[step].solution) << "frame " << frame;
      if (LookOf((*lines_)[frame], pictureCorner) == expected) landed = frame;
    }
    ASSERT_GE(landed, 0) << schedule[step].label << " never showed";
    // A step starting at frame 30 may first show at frame 40, but not at 41.
    EXPECT_LE(landed - from, 10) << schedule[step].label;
    EXPECT_EQ(LookOf((*lines_)[to - 1], pictureCorner), expected) << schedule[step].label;
  }
}

TEST_F(HostSimulatorRunTest, SummaryCountsTheEngineSwitches) {
  // Framing, the background engine, then none.
  EXPECT_NE(run_->out.find("engine switches seen: 2 "), std::string::npos) << run_->out;
  EXPECT_NE(run_->out.find("contact sheet: " + kOut + "/contact-sheet.png"), std::string::npos)
      << run_->out;
}

// Stands outside the fixture because it needs a run of its own, with its own output folder, so the
// clip the other tests read stays as it was. The value stored beforehand must appear on all 12
// lines and still be in the store afterwards.
TEST(HostSimulatorKeepTest, KeepRunsOnTheStoredSettingsAndWritesNothing) {
  if (!testing::DemoFolderHasEngines()) GTEST_SKIP() << "the demo folder has no engines";
  vxa::testing::WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionEffect);
  const std::string out = std::string(VXA_SIMULATOR_TEST_OUT) + "/keep";
  const testing::RunResult run = testing::RunSimulator(
      {"--settings", "keep", "--frames", "12", "--fps", "0", "--size", "320x240", "--out", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream jsonl(out + "/frames.jsonl");
  int lines = 0;
  for (std::string text; std::getline(jsonl, text); ++lines) {
    const FrameLine line = ParseLine(text);
    EXPECT_EQ(line.solution, kSolutionEffect) << text;
    EXPECT_EQ(line.engine, "background") << text;
  }
  EXPECT_EQ(lines, 12);
  EXPECT_EQ(ReadStoredSolution(), kSolutionEffect);
}

}  // namespace
}  // namespace vxa::simulator
