#ifndef VXA_TESTS_CAMERA_CHILDPROCESS_H_
#define VXA_TESTS_CAMERA_CHILDPROCESS_H_

// A program the camera tests start: in a process group of its own, its
// stderr going to a file the test reads, ended (the whole group) when the
// test is done with it, whatever happened.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace vxa::testing {

class ChildProcess {
 public:
  // Starts |arguments| (the program first, found on PATH when it has no
  // slash) with this process's environment and |environment| ("NAME=value",
  // replacing a variable of that name). stdout goes to /dev/null.
  ChildProcess(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {});
  ~ChildProcess();  // SIGKILLs the group if it still runs.
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  [[nodiscard]] bool Started() const { return pid_ > 0; }
  [[nodiscard]] pid_t Pid() const { return pid_; }
  [[nodiscard]] std::string Errors() const;  // What it wrote to stderr so far.
  // Sends |signal| to the program itself.
  void Signal(int signal) const;
  // Its exit code (128 + N for signal N) once it ends; -1 if it still runs
  // after |deadline|.
  int Wait(std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // Ends the whole group: SIGTERM, then SIGKILL after |grace|; waits until
  // no process of it is left. False if some still is after a long wait.
  bool EndGroup(std::chrono::milliseconds grace = std::chrono::seconds(5));

 private:
  pid_t pid_ = -1;
  int exitCode_ = -1;
  std::string errorFile_;
};

// Whether |program| is on PATH.
bool OnPath(const std::string& program);

}  // namespace vxa::testing

#endif  // VXA_TESTS_CAMERA_CHILDPROCESS_H_
