// A PipeWire camera as the input: when it goes the camera waits, says so
// once, keeps its node, and takes the input up again when it returns.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/camera/CameraConsumer.h"
#include "tests/camera/CameraTestSupport.h"
#include "toolkit/system/WaitUntil.h"

namespace vxa::testing {
namespace {

using tools::WaitUntil;

constexpr char kUpstream[] = "test-upstream-camera";

std::unique_ptr<ChildProcess> StartUpstreamCamera(const std::string& format = "NV12") {
  return std::make_unique<ChildProcess>(std::vector<std::string>{
      "gst-launch-1.0", "-q", "videotestsrc", "is-live=true", "!",
      "video/x-raw,format=" + format + ",width=320,height=240,framerate=15/1", "!", "pipewiresink",
      "mode=provide", "sync=false",
      std::string("stream-properties=properties,media.class=Video/Source,node.name=") + kUpstream});
}

TEST_F(CameraTest, APipeWireCameraThatGoesIsWaitedForOnceAndTakenUpAgain) {
  auto upstream = StartUpstreamCamera();
  ASSERT_TRUE(WaitUntil([] { return NodesNamed(kUpstream).size() == 1; })) << upstream->Errors();
  auto camera = StartCamera({"--input", std::string("pipewire:") + kUpstream});
  CameraConsumer consumer("VXASolution camera");
  ConsumedFrame frame;
  ASSERT_TRUE(consumer.NextFrame(&frame)) << camera->Errors();
  EXPECT_EQ(frame.width, 320);

  ASSERT_TRUE(upstream->EndGroup());
  const std::string waiting = "stopped sending frames; waiting for it to come back";
  ASSERT_TRUE(WaitForError(*camera, waiting)) << camera->Errors();
  // Away for a while, looked for several times, still offered to
  // applications.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(NodesNamed("VXASolution camera").size(), 1u);

  upstream = StartUpstreamCamera();
  ASSERT_TRUE(WaitForError(*camera, "is back")) << camera->Errors();
  const uint64_t before = consumer.Count();
  EXPECT_TRUE(consumer.NextFrame(&frame, [&](const ConsumedFrame& candidate) {
    return candidate.serial > before;
  })) << camera->Errors();
  EXPECT_EQ(Occurrences(camera->Errors(), waiting), 1) << camera->Errors();
  camera->Signal(SIGTERM);
  EXPECT_EQ(camera->Wait(), 0) << camera->Errors();
}

// A camera that gives neither NV12 nor YUY2 is converted to one of them for
// the library.
TEST_F(CameraTest, ACameraInAnotherFormatIsConverted) {
  auto upstream = StartUpstreamCamera("RGBx");
  ASSERT_TRUE(WaitUntil([] { return NodesNamed(kUpstream).size() == 1; })) << upstream->Errors();
  auto camera = StartCamera({"--input", std::string("pipewire:") + kUpstream});
  ASSERT_TRUE(WaitForError(*camera, "is on, from the PipeWire camera")) << camera->Errors();
  const std::string errors = camera->Errors();
  EXPECT_TRUE(errors.find(": NV12 320x240 at 15 fps") != std::string::npos ||
              errors.find(": YUY2 320x240 at 15 fps") != std::string::npos)
      << errors;
  CameraConsumer consumer("VXASolution camera");
  ConsumedFrame frame;
  EXPECT_TRUE(consumer.NextFrame(&frame)) << camera->Errors();
}

// A video file: decoded and converted for the library, played at its own
// pace, and the camera ends at its end as it ends on a signal.
TEST_F(CameraTest, AFileIsPlayedOnceAndTheCameraEndsAtItsEnd) {
  const std::string clip = session_.RuntimeDir() + "/clip.avi";
  // Ten seconds: the file plays whether or not anyone reads, and on a loaded
  // machine (two cores, a sanitizer) the consumer links a few seconds after
  // the camera starts; with three it was seen to find the clip over.
  ChildProcess encoder({"gst-launch-1.0", "-q", "videotestsrc", "num-buffers=150", "!",
                        "video/x-raw,width=320,height=240,framerate=15/1", "!", "avenc_mpeg4", "!",
                        "avimux", "!", "filesink", "location=" + clip});
  ASSERT_EQ(encoder.Wait(), 0) << encoder.Errors();

  auto camera = StartCamera({"--input", clip});
  CameraConsumer consumer("VXASolution camera");
  ConsumedFrame frame;
  ASSERT_TRUE(consumer.NextFrame(&frame)) << camera->Errors();
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.rateNumerator, 15);
  EXPECT_EQ(camera->Wait(), 0) << camera->Errors();
  EXPECT_NE(camera->Errors().find("the input " + clip + " came to its end"), std::string::npos)
      << camera->Errors();
  EXPECT_TRUE(WaitUntil([] { return NodesNamed("VXASolution camera").empty(); }));
}

}  // namespace
}  // namespace vxa::testing
