// The element in a running stream: settings switched live, caps changed
// mid-stream, state cycles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "tests/gstreamer/GstTestSupport.h"
#include "toolkit/system/ProcessResources.h"

namespace vxa::testing {
namespace {

class LiveSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettings();
    VXA_REQUIRE_SAMPLE_ENGINES();
  }
  void TearDown() override { ClearSettings(); }
};

bool SamePicture(GstVideoFormat format, int width, int height, GstBuffer* a, GstBuffer* b) {
  return PixelBytes(a, format, width, height) == PixelBytes(b, format, width, height);
}

std::function<GstBuffer*()> Frames(GstVideoFormat format, int width, int height) {
  return [=] {
    GstBuffer* frame = MakeFrame(format, width, height);
    AddFaces(frame, {{uint32_t(width) / 2, uint32_t(height) / 4, uint32_t(width) / 5,
                      uint32_t(height) / 4}});
    return frame;
  };
}

std::function<bool(GstBuffer*, GstBuffer*)> Changed(GstVideoFormat format, int width, int height) {
  return [=](GstBuffer* input, GstBuffer* output) {
    return !SamePicture(format, width, height, input, output);
  };
}

// The picture changed, and by the hand of |engine|: its frame count moved on
// while the other's did not.
std::function<bool(GstBuffer*, GstBuffer*)> ChangedBy(const char* engine, GstVideoFormat format,
                                                      int width, int height) {
  const char* other = std::string(engine) == "Orvex" ? "Brevane" : "Orvex";
  auto counts = std::make_shared<std::pair<int32_t, int32_t>>(SampleFrameCount(engine),
                                                              SampleFrameCount(other));
  return [=](GstBuffer* input, GstBuffer* output) {
    const std::pair<int32_t, int32_t> now{SampleFrameCount(engine), SampleFrameCount(other)};
    const bool byEngine = now.first > counts->first && now.second == counts->second;
    *counts = now;
    return byEngine && !SamePicture(format, width, height, input, output);
  };
}

std::function<bool(GstBuffer*, GstBuffer*)> Unchanged(GstVideoFormat format, int width,
                                                      int height) {
  return [=](GstBuffer* input, GstBuffer* output) {
    return SamePicture(format, width, height, input, output);
  };
}

TEST_F(LiveSettingsTest, WrittenSettingsChangeTheEffectWhileFramesFlow) {
  const auto format = GST_VIDEO_FORMAT_NV12;
  Harness harness(SolutionElement());
  harness.SetCaps(format, 320, 240);
  const auto frames = Frames(format, 320, 240);
  ASSERT_TRUE(PushUntil(harness, frames, Unchanged(format, 320, 240), 1.0));
  // Off -> background effect -> off -> framing -> background effect.
  WriteSolution(kSolutionEffect);
  EXPECT_TRUE(PushUntil(harness, frames, ChangedBy("Brevane", format, 320, 240)));
  WriteSolution(kSolutionOff);
  EXPECT_TRUE(PushUntil(harness, frames, Unchanged(format, 320, 240)));
  WriteSolution(kSolutionFraming);
  EXPECT_TRUE(PushUntil(harness, frames, ChangedBy("Orvex", format, 320, 240)));
  WriteSolution(kSolutionEffect);
  EXPECT_TRUE(PushUntil(harness, frames, ChangedBy("Brevane", format, 320, 240)));
}

TEST_F(LiveSettingsTest, CapsChangesReachTheEngines) {
  WriteSolution(kSolutionEffect);
  Harness harness(SolutionElement());
  struct Step {
    GstVideoFormat format;
    int width;
    int height;
  };
  for (const Step& step :
       {Step{GST_VIDEO_FORMAT_NV12, 640, 480}, Step{GST_VIDEO_FORMAT_NV12, 160, 120},
        Step{GST_VIDEO_FORMAT_YUY2, 320, 240}, Step{GST_VIDEO_FORMAT_NV12, 1280, 720}}) {
    SCOPED_TRACE(CapsFor(step.format, step.width, step.height));
    harness.SetCaps(step.format, step.width, step.height);
    // An engine still working at the old size would leave the frame as it
    // came or run past its end.
    EXPECT_TRUE(PushUntil(harness, Frames(step.format, step.width, step.height),
                          Changed(step.format, step.width, step.height), 5.0));
  }
}

TEST_F(LiveSettingsTest, CapsChangesReachTheFramingEngine) {
  WriteSolution(kSolutionFraming);
  Harness harness(SolutionElement());
  for (const auto& size : {std::pair<int, int>{640, 480}, {160, 120}, {1280, 720}, {96, 64}}) {
    const int width = size.first;
    const int height = size.second;
    SCOPED_TRACE(CapsFor(GST_VIDEO_FORMAT_NV12, width, height));
    harness.SetCaps(GST_VIDEO_FORMAT_NV12, width, height);
    // The face sits right of the old frame's middle in every size: the crop
    // holds it, inside the new frame, only once the engine works at the new
    // size.
    const int faceX = width / 2 + width / 10;
    const int faceY = height / 4 + height / 8;
    EXPECT_TRUE(PushUntil(
        harness, Frames(GST_VIDEO_FORMAT_NV12, width, height),
        [=](GstBuffer*, GstBuffer*) {
          int32_t crop[4] = {};
          return SampleLastCrop(crop) && crop[0] >= 0 && crop[1] >= 0 && crop[2] < width &&
                 crop[3] < height && crop[0] <= faceX && faceX <= crop[2] && crop[1] <= faceY &&
                 faceY <= crop[3];
        },
        5.0));
  }
}

// Runs with any engines: each cycle makes and deletes a solution object.
TEST(StateCycles, LeaveNoThreadBehind) {
  WriteSolution(kSolutionFraming);
  Harness harness(SolutionElement());
  GstElement* element = harness.get()->element;
  const auto cycle = [&](int index) {
    ASSERT_NE(gst_element_set_state(element, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    gst_harness_push_event(harness.get(),
                           gst_event_new_stream_start(("cycle" + std::to_string(index)).c_str()));
    harness.SetCaps(GST_VIDEO_FORMAT_NV12, 64, 48);
    g_autoptr(GstBuffer) output = harness.PushAndPull(Frames(GST_VIDEO_FORMAT_NV12, 64, 48)());
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(gst_element_set_state(element, GST_STATE_NULL), GST_STATE_CHANGE_SUCCESS);
  };
  cycle(0);  // GStreamer keeps some threads of its own from the first run on.
  const size_t threads = tools::CountResources().threads;
  for (int index = 1; index <= 100; ++index) {
    cycle(index);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(tools::CountResources().threads, threads);
  ClearSettings();
}

}  // namespace
}  // namespace vxa::testing
