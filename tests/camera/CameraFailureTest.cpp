// What vxa-camera says when it cannot be a camera: one line, an exit code
// that tells why, and no node left on PipeWire.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/camera/CameraTestSupport.h"

namespace vxa::testing {
namespace {

// One row: what the camera is started with, then the exit code and message it must end with.
struct FailureCase {
  const char* what;
  std::vector<std::string> arguments;
  bool withoutPipeWire;  // Started where no PipeWire runs.
  int exitCode;
  const char* says;
};

// Runs each row as a separate process and checks its exit code, its stderr and the nodes on
// PipeWire.
TEST_F(CameraTest, EachFailureEndsWithOneLineAndItsExitCode) {
  const std::string noPipeWire = session_.RuntimeDir() + "/none";
  ASSERT_EQ(mkdir(noPipeWire.c_str(), 0700), 0);
  // The exit codes group the causes: 2 for an option value that is refused, 3 for an input that
  // cannot be used, 4 for PipeWire or the sink.
  const FailureCase cases[] = {
      {"a missing file", {"--input", "/nonexistent/clip.mp4"}, false, 3, "no input file"},
      {"a missing camera", {"--input", "/dev/video63"}, false, 3, "no camera at /dev/video63"},
      {"a device that is no camera", {"--input", "/dev/null"}, false, 3, "/dev/null is no camera"},
      {"a missing PipeWire camera",
       {"--input", "pipewire:nobody"},
       false,
       3,
       "no PipeWire camera named \"nobody\""},
      {"PipeWire not running", {"--input", "test"}, true, 4, "PipeWire is not running"},
      {"a PipeWire camera without PipeWire",
       {"--input", "pipewire:nobody", "--sink", "v4l2:/dev/null"},
       true,
       4,
       "/dev/null is not a v4l2loopback device"},
      {"an unknown sink", {"--input", "test", "--sink", "bogus"}, false, 2, "--sink takes"},
      {"a v4l2 sink that is no V4L2 device",
       {"--input", "test", "--sink", "v4l2:/dev/null"},
       false,
       4,
       "/dev/null is not a v4l2loopback device"},
      {"a missing v4l2 sink",
       {"--input", "test", "--sink", "v4l2:/dev/video63"},
       false,
       4,
       "no loopback device at /dev/video63"},
      {"an odd size", {"--input", "test", "--size", "321x240"}, false, 2, "--size takes"},
  };
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.what);
    std::vector<std::string> environment;
    // Replaces the variable for the child only; this process keeps the session's folder, so
    // NodesNamed() below still asks the running PipeWire.
    if (failure.withoutPipeWire) environment.push_back("XDG_RUNTIME_DIR=" + noPipeWire);
    auto camera = StartCamera(failure.arguments, environment);
    // Comes before Errors(), so that stderr is complete when read. A camera that hangs gives -1
    // after 30 seconds, which matches no row.
    EXPECT_EQ(camera->Wait(), failure.exitCode);
    const std::string errors = camera->Errors();
    // Counts line ends: a message without its newline gives 0 and fails, as does a second line.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(std::string("vxa-camera: ") + failure.says), std::string::npos) << errors;
    // No row passes --name, so a node left behind would carry the default name.
    EXPECT_TRUE(NodesNamed("VXASolution camera").empty());
  }
}

}  // namespace
}  // namespace vxa::testing
