// vxa-camera's command line.
#include <gtest/gtest.h>

#include "tools/vxa-camera/CameraOptions.h"

namespace vxa::camera {
namespace {

// Parses no arguments for the defaults, then each kind of input, then the remaining options in one
// command line.
TEST(CameraOptionsTest, ReadsEachInputKindSizeRateNameAndSink) {
  CameraOptions options;
  std::string error;
  ASSERT_TRUE(ParseCameraOptions({}, &options, &error));
  EXPECT_EQ(options.inputKind, InputKind::kFirstCamera);
  EXPECT_EQ(options.name, "VXASolution camera");
  EXPECT_EQ(options.sinkKind, SinkKind::kPipeWire);

  struct InputCase {
    const char* given;
    InputKind kind;
    const char* input;
  };
  // The prefix "pipewire:" is cut off and the rest kept, space included, while a /dev/video path
  // stays whole. "testing.png" must be a file: only the exact word "test" selects the test card.
  for (const InputCase& input : {InputCase{"test", InputKind::kTestCard, ""},
                                 InputCase{"/dev/video2", InputKind::kV4l2Device, "/dev/video2"},
                                 InputCase{"pipewire:desk cam", InputKind::kPipeWire, "desk cam"},
                                 InputCase{"clip.mp4", InputKind::kFile, "clip.mp4"},
                                 InputCase{"testing.png", InputKind::kFile, "testing.png"}}) {
    SCOPED_TRACE(input.given);
    // Starts each row from the defaults, so that a value left by the row before cannot make this
    // one pass.
    options = {};
    ASSERT_TRUE(ParseCameraOptions({"--input", input.given}, &options, &error)) << error;
    EXPECT_EQ(options.inputKind, input.kind);
    EXPECT_EQ(options.input, input.input);
  }

  options = {};
  ASSERT_TRUE(ParseCameraOptions(
      {"--size", "640x360", "--fps", "24", "--name", "Desk", "--sink", "v4l2:/dev/video10"},
      &options, &error))
      << error;
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.height, 360);
  EXPECT_EQ(options.fps, 24);
  EXPECT_EQ(options.name, "Desk");
  EXPECT_EQ(options.sinkKind, SinkKind::kV4l2Loopback);
  // As with the input, the sink's prefix is dropped and only the device path is stored.
  EXPECT_EQ(options.sinkDevice, "/dev/video10");
}

TEST(CameraOptionsTest, RefusesWhatItCannotUseWithTheReason) {
  struct Refusal {
    std::vector<std::string> arguments;
    const char* reason;
  };
  // The rows cover a value that is missing, empty, odd (641), zero, negative, fractional or too
  // large for 32 bits. The last two refuse an input that names the camera itself, first by its
  // default name, then by the one given with --name.
  const Refusal refusals[] = {
      {{"--input"}, "--input needs a value"},
      {{"--input", "pipewire:"}, "--input needs a device"},
      {{"--size", "640"}, "--size takes"},
      {{"--size", "641x480"}, "--size takes"},
      {{"--size", "0x0"}, "--size takes"},
      {{"--size", "-640x480"}, "--size takes"},
      {{"--fps", "0"}, "--fps takes"},
      {{"--fps", "30.5"}, "--fps takes"},
      {{"--fps", "99999999999999"}, "--fps takes"},
      {{"--name", ""}, "--name cannot be empty"},
      {{"--sink", "v4l2:"}, "--sink takes"},
      {{"--sink", "loopback"}, "--sink takes"},
      {{"--verbose"}, "unknown option '--verbose'"},
      {{"--input", "pipewire:VXASolution camera"}, "--input pipewire:VXASolution camera is this"},
      {{"--name", "Desk", "--input", "pipewire:Desk"}, "--input pipewire:Desk is this camera"},
  };
  for (const Refusal& refusal : refusals) {
    // The last argument labels the row in a failure message.
    SCOPED_TRACE(refusal.arguments.back());
    CameraOptions options;
    std::string error;
    EXPECT_FALSE(ParseCameraOptions(refusal.arguments, &options, &error));
    // Position 0 means the message has to begin with the reason; finding it further on fails too.
    EXPECT_EQ(error.find(refusal.reason), 0u) << error;
  }
}

}  // namespace
}  // namespace vxa::camera
