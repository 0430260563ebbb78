// POSIX DebugCapture: the debug channel is stderr, so while any capture lives
// file descriptor 2 points at a private, already unlinked temporary file.
// Writes land there synchronously, so everything written before Lines() is
// in the file when it is read back; nothing waits or polls.
//
// Captures may overlap and end in any order: the redirection is shared and
// lasts from the first capture's start to the last one's end, and each capture
// reads from the file position where it started. A capture therefore sees
// every line written to fd 2 during its life, by any thread, including lines
// written while a later capture also lives.
//
// Limits: only writes to fd 2 itself are seen (not a child process that was
// given another stderr); a line still being written without its '\n' shows up
// as it stands. Sanitizer reports bypass the capture and go to the original
// stderr, so a failing ASan or TSan run is never silenced.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ThreadSafety.h"
#include "tests/support/DebugCapture.h"

// Present when a sanitizer runtime is linked in (ASan, TSan, UBSan), null
// otherwise.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace vxa::testing {
namespace {

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), std::string("DebugCapture: ") + what);
}

void PointSanitizerReportsAt(int fd) {
  if (__sanitizer_set_report_fd != nullptr) {
    // The runtime takes the descriptor as a pointer-sized number.
    __sanitizer_set_report_fd(
        reinterpret_cast<void*>(static_cast<intptr_t>(fd)));  // NOLINT(performance-no-int-to-ptr)
  }
}

int DuplicateOnto(int from, int to) {
  int result = 0;
  do {
    result = dup2(from, to);
  } while (result < 0 && errno == EINTR);
  return result;
}

// fd 2 redirected into a temporary file, for as long as the object lives.
class StderrRedirection {
 public:
  StderrRedirection() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/vxa-debug-capture-XXXXXX";
    // O_APPEND: every write goes to the end as one piece, whichever thread
    // makes it.
    file_ = mkostemp(path.data(), O_APPEND | O_CLOEXEC);
    if (file_ < 0) ThrowErrno("cannot create a temporary file");
    unlink(path.c_str());  // Nothing is left behind, even after a crash.

    std::fflush(stderr);
    savedStderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (savedStderr_ < 0 || DuplicateOnto(file_, STDERR_FILENO) < 0) {
      const int error = errno;
      if (savedStderr_ >= 0) close(savedStderr_);
      close(file_);
      errno = error;
      ThrowErrno("cannot redirect stderr");
    }
    PointSanitizerReportsAt(savedStderr_);
  }

  ~StderrRedirection() {
    std::fflush(stderr);
    PointSanitizerReportsAt(STDERR_FILENO);
    DuplicateOnto(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
    close(file_);
  }

  StderrRedirection(const StderrRedirection&) = delete;
  StderrRedirection& operator=(const StderrRedirection&) = delete;

  [[nodiscard]] off_t Size() const {
    struct stat status {};
    if (fstat(file_, &status) != 0) ThrowErrno("cannot read the capture file's size");
    return status.st_size;
  }

  // Everything written from byte |start| on. pread leaves the shared file
  // position alone, so writers are not disturbed.
  [[nodiscard]] std::string ReadFrom(off_t start) const {
    std::string text;
    char chunk[4096];
    for (off_t offset = start;;) {
      const ssize_t count = pread(file_, chunk, sizeof(chunk), offset);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) ThrowErrno("cannot read the capture file");
      if (count == 0) return text;
      text.append(chunk, static_cast<size_t>(count));
      offset += count;
    }
  }

 private:
  int file_ = -1;
  int savedStderr_ = -1;
};

// The one redirection of this process and the number of captures using it.
Mutex g_redirectionMutex;
StderrRedirection* g_redirection VXA_GUARDED_BY(g_redirectionMutex) = nullptr;
int g_captureCount VXA_GUARDED_BY(g_redirectionMutex) = 0;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

}  // namespace

struct DebugCapture::State {
  off_t start = 0;
};

DebugCapture::DebugCapture() : state_(std::make_unique<State>()) {
  MutexLock lock(g_redirectionMutex);
  if (g_redirection == nullptr) g_redirection = new StderrRedirection;
  state_->start = g_redirection->Size();
  ++g_captureCount;
}

DebugCapture::~DebugCapture() {
  MutexLock lock(g_redirectionMutex);
  if (--g_captureCount == 0) {
    delete g_redirection;
    g_redirection = nullptr;
  }
}

std::vector<std::string> DebugCapture::Lines() {
  std::string text;
  {
    MutexLock lock(g_redirectionMutex);
    text = g_redirection->ReadFrom(state_->start);
  }
  return SplitLines(text);
}

}  // namespace vxa::testing
