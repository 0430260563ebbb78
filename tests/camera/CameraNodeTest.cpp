// The camera as applications find it on PipeWire: its node, its frames, and
// its end.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/camera/CameraConsumer.h"
#include "tests/camera/CameraTestSupport.h"
#include "toolkit/system/WaitUntil.h"
#include "tools/vxa-camera/Timecode.h"

namespace vxa::testing {
namespace {

using tools::WaitUntil;

uint64_t CaptureTime(const ConsumedFrame& frame) {
  return camera::ReadTimecode(frame.nv12.data(), frame.width, frame.width, frame.height);
}

TEST_F(CameraTest, OffersANamedCameraWhoseFramesComeAtTheAskedSizeAndRate) {
  const std::string name = "Test camera one";
  auto camera =
      StartCamera({"--input", "test", "--size", "320x240", "--fps", "15", "--name", name});
  ASSERT_TRUE(WaitUntil([&] { return NodesNamed(name).size() == 1; })) << camera->Errors();
  const camera::PipeWireNode node = NodesNamed(name).at(0);
  EXPECT_EQ(node.mediaClass, "Video/Source");
  EXPECT_EQ(node.mediaRole, "Camera");
  EXPECT_EQ(node.description, name);

  CameraConsumer consumer(name);
  ConsumedFrame frame;
  ASSERT_TRUE(consumer.NextFrame(&frame)) << camera->Errors();
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 240);
  EXPECT_EQ(frame.rateNumerator, 15);
  EXPECT_EQ(frame.rateDenominator, 1);
  // The capture times the frames carry lie whole frames apart: made at the
  // rate asked for, none repeated; most follow one another directly. Their
  // timestamps, as the consumer gets them, keep the same distances.
  constexpr uint64_t kFrameNanoseconds = 1000000000ull / 15;
  const auto distance = [](uint64_t a, uint64_t b) { return a > b ? a - b : b - a; };
  // The reader's pipewiresrc stamps the buffers it hands on 0 until it
  // follows the stream's times, and its first time after them is its own
  // (seen for up to four frames on a loaded machine under the sanitizers):
  // the distances are judged from the frame after the first stamped one.
  for (int i = 0; frame.pts == 0 && i < 30; ++i) ASSERT_TRUE(consumer.NextFrame(&frame));
  ASSERT_NE(frame.pts, 0u) << "the reader's buffers were never stamped";
  ASSERT_TRUE(consumer.NextFrame(&frame));
  uint64_t last = CaptureTime(frame);
  uint64_t lastPts = frame.pts;
  int adjacent = 0;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(consumer.NextFrame(&frame));
    const uint64_t time = CaptureTime(frame);
    ASSERT_GT(time, last);
    const uint64_t frames = (time - last + kFrameNanoseconds / 2) / kFrameNanoseconds;
    EXPECT_LE(distance(time - last, frames * kFrameNanoseconds), 1000u);
    EXPECT_LE(distance(frame.pts - lastPts, time - last), 1000u)
        << "timestamps " << lastPts << " then " << frame.pts;
    if (frames == 1) ++adjacent;
    last = time;
    lastPts = frame.pts;
  }
  EXPECT_GE(adjacent, 10);
  EXPECT_EQ(Occurrences(camera->Errors(), "is on, from the test card: NV12 320x240 at 15 fps"), 1)
      << camera->Errors();
}

// Ctrl+C and SIGTERM, while an application reads: exit 0, nothing left on
// PipeWire.
TEST_F(CameraTest, EndsCleanlyOnASignalWhileAConsumerReads) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    auto camera = StartCamera({"--input", "test", "--size", "320x240", "--fps", "15"});
    CameraConsumer consumer("VXASolution camera");
    ConsumedFrame frame;
    ASSERT_TRUE(consumer.NextFrame(&frame)) << camera->Errors();
    camera->Signal(signal);
    EXPECT_EQ(camera->Wait(), 0) << camera->Errors();
    EXPECT_TRUE(WaitUntil([] { return NodesNamed("VXASolution camera").empty(); }));
  }
}

}  // namespace
}  // namespace vxa::testing
