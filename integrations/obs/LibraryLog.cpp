#include "integrations/obs/LibraryLog.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <util/base.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <string>
#include <system_error>
#include <thread>

#include "platform/ThreadSafety.h"

namespace vxa::obs {
namespace {

constexpr char kLibraryLinePrefix[] = "[VXASolution][";
// Lines waiting for OBS's log; past this many a burst is cut short rather
// than held in memory.
constexpr size_t kMaxWaitingLines = 256;

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // Nobody reads OBS's own stderr: nothing to keep.
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// Two threads: the reader drains the pipe at once, so no writer to stderr
// ever waits on OBS's log; the teller hands the lines to blog, which may
// itself write to stderr, into the pipe the reader keeps draining.
class LibraryLog {
 public:
  bool Start() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) {
      close(ends[0]);
      close(ends[1]);
      return false;
    }
    original_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (original_ < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
      for (int fd : {ends[0], ends[1], wake[0], wake[1], original_})
        if (fd >= 0) close(fd);
      original_ = -1;
      return false;
    }
    close(ends[1]);
    readEnd_ = ends[0];
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    {
      MutexLock lock(mutex_);
      stopping_ = false;
    }
    try {
      reader_ = std::thread([this] { Read(); });
      teller_ = std::thread([this] { Tell(); });
    } catch (const std::system_error&) {
      // Without its reader the pipe would fill and hold up every writer.
      Stop();
      return false;
    }
    return true;
  }

  void Stop() {
    if (original_ < 0) return;
    // Writers from now on reach the old stderr straight away.
    dup2(original_, STDERR_FILENO);
    const char stop = 0;
    WriteAll(wakeWrite_, &stop, 1);
    if (reader_.joinable()) reader_.join();
    {
      MutexLock lock(mutex_);
      stopping_ = true;
    }
    waiting_.notify_one();
    if (teller_.joinable()) teller_.join();
    for (int fd : {readEnd_, wakeRead_, wakeWrite_, original_}) close(fd);
    readEnd_ = wakeRead_ = wakeWrite_ = original_ = -1;
  }

 private:
  void Read() {
    char chunk[4096];
    pollfd fds[2] = {{readEnd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // What is already in the pipe is passed on before a stop is taken.
      if (fds[0].revents & POLLIN) {
        const ssize_t got = read(readEnd_, chunk, sizeof chunk);
        if (got > 0) {
          WriteAll(original_, chunk, static_cast<size_t>(got));
          Split(chunk, static_cast<size_t>(got));
          continue;
        }
      }
      if (fds[1].revents != 0 || (fds[0].revents & (POLLHUP | POLLERR))) return;
    }
  }

  void Split(const char* data, size_t size) {
    for (size_t at = 0; at < size; ++at) {
      if (data[at] != '\n') {
        // A line longer than any of the library's is cut, not grown.
        if (line_.size() < 4096) line_.push_back(data[at]);
        continue;
      }
      if (line_.compare(0, sizeof kLibraryLinePrefix - 1, kLibraryLinePrefix) == 0) {
        MutexLock lock(mutex_);
        if (lines_.size() < kMaxWaitingLines) lines_.push_back(line_);
        waiting_.notify_one();
      }
      line_.clear();
    }
  }

  void Tell() {
    MutexLock lock(mutex_);
    for (;;) {
      waiting_.wait(lock, [this]() VXA_REQUIRES(mutex_) { return stopping_ || !lines_.empty(); });
      if (lines_.empty()) return;
      const std::string line = std::move(lines_.front());
      lines_.pop_front();
      lock.unlock();
      blog(LOG_WARNING, "%s", line.c_str());
      lock.lock();
    }
  }

  int original_ = -1;
  int readEnd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string line_;  // The reader's unfinished line.
  // Guards what the reader hands the teller.
  Mutex mutex_;
  std::condition_variable_any waiting_;
  std::deque<std::string> lines_ VXA_GUARDED_BY(mutex_);
  bool stopping_ VXA_GUARDED_BY(mutex_) = false;
  std::thread reader_;
  std::thread teller_;
};

// Never destroyed: a process that exits without unloading the module must
// not meet running threads in a destructor.
LibraryLog& TheLog() {
  static auto* const log = new LibraryLog;
  return *log;
}

}  // namespace

bool StartLibraryLog() { return TheLog().Start(); }

void StopLibraryLog() { TheLog().Stop(); }

}  // namespace vxa::obs
