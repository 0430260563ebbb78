#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CHILDPROCESS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CHILDPROCESS_H_

// This program started again in a process of its own, to run one engine
// where nothing the engine does can end or stop the checker: its stdout,
// its stderr and a channel for the checker's messages each come back
// through a pipe, its stdin is empty. Whatever the engine starts from it
// ends with it (Linux: its process group; Windows: a job).
//
//   ChildProcess child;
//   if (!child.Start(arguments, &error)) ...
//   child.Read(ChildStream::kChannel, buffer, sizeof buffer);  // on a thread
//   const ChildEnd end = child.WaitForEnd();                   // on another

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vxa::enginecheck {

enum class ChildStream { kChannel, kOutput, kErrors };

struct ChildEnd {
  bool exitedNormally = false;  // Exited with a status, not ended by a signal or an exception.
  int status = 0;               // The exit status (Windows: the exit code).
  std::string description;  // "exit status 0", "signal 6 (SIGABRT)", "exit code 0xC00000FD (stack
                            // overflow)"
};

class ChildProcess {
 public:
  ChildProcess();
  ~ChildProcess();  // Kills the process if it still runs, and waits for it.
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts this program with |arguments| (UTF-8) followed by the channel's
  // name for ChannelOption. False with a one-line |error|.
  bool Start(const std::vector<std::string>& arguments, std::string* error);
  // Blocks until some bytes of |stream| arrive; 0 at its end. Thread-safe
  // per stream.
  size_t Read(ChildStream stream, char* buffer, size_t size);
  // Blocks until the process has ended, then ends what it started.
  ChildEnd WaitForEnd();
  // Ends the process and everything it started, now.
  void Kill();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The option that names the channel for the started program.
constexpr char kChannelOption[] = "--engine-channel";

// Writes |bytes| whole to the channel the checker gave this process (the
// value of kChannelOption); false when it is gone.
bool WriteToChannel(const std::string& channel, const std::string& bytes);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CHILDPROCESS_H_
