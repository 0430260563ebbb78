// The background sample on its person model: the mask is the frame's own,
// the load never holds a frame up, and without a runtime or model the
// engine says so once and keeps the person by the face boxes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "samples/engines/background/PersonModel.h"
#include "tests/samples/BackgroundSampleFixture.h"
#include "toolkit/inference/RuntimeFile.h"
#include "toolkit/pictures/SyntheticClip.h"
#include "toolkit/pictures/YuvFrame.h"

namespace vxa::testing {
namespace {

namespace fs = std::filesystem;
using simulator::PixelBox;
using simulator::PixelFormat;
using simulator::RgbImage;

constexpr uint16_t kTeal[3] = {0, 140, 140};

// Frames for either model: a wide one larger than the wide model's input,
// and a 4:3 one with fewer rows than the square model's.
struct ClipSize {
  const char* name;
  int32_t width, height;
};

// A frame of the built-in clip with one figure well off the centre, and
// where the middles of its face and body are (one above the other). On a
// 4:3 frame one figure's body reaches under where the other's face is, not
// under its body.
struct Figure {
  std::vector<uint8_t> nv12;
  int32_t x{}, faceY{}, bodyY{};
};

Figure FigureFrame(const ClipSize& size, bool mirrored) {
  simulator::SyntheticClip clip(size.width, size.height);
  simulator::ClipFrame frame;
  for (int n = 0; n <= 40; ++n) clip.Next(&frame);  // One figure, right of the middle.
  EXPECT_EQ(frame.faces.size(), 1u);
  const PixelBox face = frame.faces.at(0);
  RgbImage picture = frame.picture;
  if (mirrored) {
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width / 2; ++x) {
        std::swap_ranges(picture.At(x, y), picture.At(x, y) + 3,
                         picture.At(picture.width - 1 - x, y));
      }
    }
  }
  Figure figure;
  simulator::RgbToFrame(picture, PixelFormat::kNv12, &figure.nv12);
  const int32_t x = (face.left + face.right) / 2;
  figure.x = mirrored ? size.width - 1 - x : x;
  figure.faceY = (face.top + face.bottom) / 2;
  figure.bodyY = face.bottom + (face.bottom - face.top);
  return figure;
}

// The mean luma of a 9 x 9 patch around (x, y) of a packed NV12 frame
// |width| pixels wide.
double PatchLuma(const std::vector<uint8_t>& nv12, int32_t width, int32_t x, int32_t y) {
  double sum = 0;
  for (int32_t dy = -4; dy <= 4; ++dy) {
    for (int32_t dx = -4; dx <= 4; ++dx) sum += nv12[(y + dy) * width + x + dx];
  }
  return sum / 81;
}

class BackgroundModel : public ::testing::TestWithParam<ClipSize> {
 protected:
  BackgroundModel()
      : library_(VXA_SAMPLE_BREVANE),
        engine_(HoldingModelLoads(library_, false), "qelBrevaneWrapper_initialize",
                "qelBrevaneWrapper_destroy") {}

  int32_t WaitForModel(uint32_t milliseconds = 30000) {
    auto* wait = library_.Entry<int32_t(void*, uint32_t)>("sampleBrevane_waitForModel");
    return wait == nullptr ? -2 : wait(engine_.get(), milliseconds);
  }

  SampleLibrary library_;
  EngineFromLibrary<BackgroundEngine> engine_;
};

// Two different frames back to back, each with its person elsewhere, and no
// faces to go by: each output keeps its own frame's person and replaces
// where the other frame's person was. A mask a frame late, or one that
// trails, keeps the wrong place.
TEST_P(BackgroundModel, EachFrameGetsItsOwnMask) {
  ASSERT_TRUE(engine_);
  const ClipSize size = GetParam();
  const Figure right = FigureFrame(size, false), left = FigureFrame(size, true);
  std::vector<uint8_t> output(right.nv12.size());
  engine_->Start(size.width, size.height, size.width, kVxaFourccNv12, output.size());
  ASSERT_EQ(WaitForModel(), 1) << "the model did not load beside the engine";
  engine_->SetBackground(kBackgroundColor, kTeal, 3);
  const double teal = Reference({kTeal[0], kTeal[1], kTeal[2]}).y;
  FrameMetadata noFaces{};
  for (int round = 0; round < 3; ++round) {
    for (const Figure* shown : {&right, &left}) {
      const Figure* other = shown == &right ? &left : &right;
      std::vector<uint8_t> source = shown->nv12;
      engine_->Process(source.data(), output.data(), &noFaces);
      EXPECT_NEAR(PatchLuma(output, size.width, shown->x, shown->bodyY),
                  PatchLuma(shown->nv12, size.width, shown->x, shown->bodyY), 2.0)
          << "round " << round << ": the person of this frame was replaced";
      EXPECT_NEAR(PatchLuma(output, size.width, other->x, other->faceY), teal, 2.0)
          << "round " << round << ": the place of the other frame's person was kept";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BackgroundModel,
                         ::testing::Values(ClipSize{"Wide640x360", 640, 360},
                                           ClipSize{"Square320x240", 320, 240}),
                         [](const ::testing::TestParamInfo<ClipSize>& param) {
                           return std::string(param.param.name);
                         });

// A load held for as long as the test likes: Start and every Process
// return meanwhile, on the face boxes (a frame with no face known yet is
// left as it is, never emptied of its person), and the model comes in
// afterwards.
TEST(BackgroundModelLoad, NeverHoldsUpAFrame) {
  SampleLibrary library(VXA_SAMPLE_BREVANE);
  EngineFromLibrary<BackgroundEngine> engine(HoldingModelLoads(library, true),
                                             "qelBrevaneWrapper_initialize",
                                             "qelBrevaneWrapper_destroy");
  ASSERT_TRUE(engine);
  auto* wait = library.Entry<int32_t(void*, uint32_t)>("sampleBrevane_waitForModel");
  ASSERT_NE(wait, nullptr);
  Frame source(kVxaFourccNv12, 0);
  Texture(source);
  auto frames = std::async(std::launch::async, [&] {
    engine->Start(kWidth, kHeight, source.stride(), source.fourcc(), source.bytes().size());
    const uint16_t red[3] = {230, 20, 20};
    engine->SetBackground(kBackgroundColor, red, 3);
    FrameMetadata meta = MetaWith({kFace});
    Frame output(source.fourcc(), 0);
    FrameMetadata noFaces{};
    engine->Process(source.data(), output.data(), &noFaces);
    EXPECT_EQ(output.bytes(), source.bytes()) << "a frame with nobody known yet was changed";
    for (int frame = 0; frame < 30; ++frame) {
      engine->Process(source.data(), output.data(), &meta);
    }
    return output;
  });
  ASSERT_EQ(frames.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "frames waited for the held model load";
  Frame output = frames.get();
  EXPECT_EQ(wait(engine.get(), 0), -1) << "the load went on while held";
  ExpectFaceUnchanged(output, source);
  ExpectColourIn(output, kFarAreas[0], {230, 20, 20}, 1.0);

  HoldingModelLoads(library, false);
  EXPECT_EQ(wait(engine.get(), 30000), 1);
}

// The engine copied into a folder with less beside it than it needs.
struct MissingCase {
  const char* name;
  bool withRuntime;
};

class BackgroundWithoutModel : public ::testing::TestWithParam<MissingCase> {};

TEST_P(BackgroundWithoutModel, SaysSoOnceAndKeepsTheFaceBoxes) {
  ScratchFolder folder;
  const fs::path built = fs::path(VXA_SAMPLE_BREVANE);
  const fs::path engineCopy = folder.path() / built.filename();
  fs::copy_file(built, engineCopy);
  if (GetParam().withRuntime) {
    const fs::path runtime = built.parent_path() / inference::kRuntimeFileName;
    fs::copy_file(runtime, folder.path() / runtime.filename());
  }
  ::testing::internal::CaptureStderr();
  int32_t state = -2;
  {
    SampleLibrary library(engineCopy.string().c_str());
    EngineFromLibrary<BackgroundEngine> engine(library, "qelBrevaneWrapper_initialize",
                                               "qelBrevaneWrapper_destroy");
    ASSERT_TRUE(engine);
    auto* wait = library.Entry<int32_t(void*, uint32_t)>("sampleBrevane_waitForModel");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait(engine.get(), 100), -1) << "loaded before the engine started";
    Frame source(kVxaFourccNv12, 0);
    Texture(source);
    engine->Start(kWidth, kHeight, source.stride(), source.fourcc(), source.bytes().size());
    state = wait(engine.get(), 30000);
    const uint16_t blue[3] = {20, 40, 220};
    engine->SetBackground(kBackgroundColor, blue, 3);
    Frame output(source.fourcc(), 0);
    FrameMetadata meta = MetaWith({kFace});
    engine->Process(source.data(), output.data(), &meta);
    ExpectFaceUnchanged(output, source);
    ExpectColourIn(output, kFarAreas[1], {20, 40, 220}, 1.0);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(state, 0);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("no person model"), std::string::npos) << said;
  const std::string named =
      GetParam().withRuntime ? samples::kWidePersonModel : inference::kRuntimeFileName;
  EXPECT_NE(said.find(named), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Folders, BackgroundWithoutModel,
                         ::testing::Values(MissingCase{"NoRuntime", false},
                                           MissingCase{"RuntimeButNoModels", true}),
                         [](const ::testing::TestParamInfo<MissingCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace vxa::testing
