#ifndef VXA_TESTS_CAMERA_PIPEWIRESESSION_H_
#define VXA_TESTS_CAMERA_PIPEWIRESESSION_H_

// A PipeWire of the test's own: dbus-run-session with pipewire and
// wireplumber in it, on a private XDG_RUNTIME_DIR (mode 700) that this
// process and the programs it starts then use. Stopped, every process of it
// ended and its folder removed, when the session object goes.

#include <memory>
#include <string>

#include "tests/camera/ChildProcess.h"

namespace vxa::testing {

class PipeWireSession {
 public:
  PipeWireSession();
  ~PipeWireSession();
  PipeWireSession(const PipeWireSession&) = delete;
  PipeWireSession& operator=(const PipeWireSession&) = delete;

  // Empty when the session runs; else why not (for a skip or a failure).
  [[nodiscard]] const std::string& Problem() const { return problem_; }
  // True when the problem is that the PipeWire programs are not installed.
  [[nodiscard]] bool Missing() const { return missing_; }
  [[nodiscard]] const std::string& RuntimeDir() const { return runtimeDir_; }
  // Stops it now; false when some process of it was left.
  bool Stop();

 private:
  std::string problem_;
  bool missing_ = false;
  std::string runtimeDir_;
  std::string previousRuntimeDir_;
  bool hadRuntimeDir_ = false;
  std::unique_ptr<ChildProcess> session_;
};

// Skips the test when the PipeWire programs are missing; fails it when the
// session does not come up.
#define VXA_REQUIRE_PIPEWIRE(session)                             \
  do {                                                            \
    if ((session).Missing()) GTEST_SKIP() << (session).Problem(); \
    ASSERT_EQ((session).Problem(), "") << "no PipeWire session";  \
  } while (false)

}  // namespace vxa::testing

#endif  // VXA_TESTS_CAMERA_PIPEWIRESESSION_H_
