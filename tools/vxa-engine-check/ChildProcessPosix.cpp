/*
 * Runs the checker's own executable again as a child in its own process group and reads its
 * channel, stdout and stderr through three pipes. Start makes the pipes and spawns the child, Read
 * takes bytes from them, and WaitForEnd collects the end status. WriteToChannel is the child's
 * side, given the descriptor number that Start put on the command line. Impl's pid and reaped
 * decide whether the group may still be signalled.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tools/vxa-engine-check/ChildProcess.h"

extern char** environ;

namespace vxa::enginecheck {
namespace {

// The channel's descriptor in the started process: the first after stderr.
constexpr int kChannelDescriptor = 3;

std::string SignalText(int signal) {
  const char* name = sigabbrev_np(signal);
  std::string text = "signal " + std::to_string(signal);
  if (name != nullptr) text += std::string(" (SIG") + name + ")";
  return text;
}

void CloseDescriptor(int& descriptor) {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
}

}  // namespace

struct ChildProcess::Impl {
  pid_t pid = -1;
  std::atomic<bool> reaped{false};
  int reads[3] = {-1, -1, -1};  // Channel, stdout, stderr.
};

ChildProcess::ChildProcess() : impl_(new Impl) {}

ChildProcess::~ChildProcess() {
  if (impl_->pid > 0 && !impl_->reaped) {
    Kill();
    WaitForEnd();
  }
  for (int& descriptor : impl_->reads) CloseDescriptor(descriptor);
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, std::string* error) {
  int pipes[3][2];
  for (int i = 0; i < 3; ++i) {
    // Close-on-exec keeps the child from inheriting these ends; the copies that dup2 makes below
    // do not carry the flag and so survive.
    if (pipe2(pipes[i], O_CLOEXEC) != 0) {
      *error = std::string("cannot make a pipe: ") + strerror(errno);
      for (int j = 0; j < i; ++j) {
        close(pipes[j][0]);
        close(pipes[j][1]);
      }
      return false;
    }
  }
  std::vector<std::string> words{"/proc/self/exe"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  words.emplace_back(kChannelOption);
  words.push_back(std::to_string(kChannelDescriptor));
  // The pointers lead into words, so words must not change until the spawn is done.
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipes[1][1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipes[2][1], 2);
  posix_spawn_file_actions_adddup2(&actions, pipes[0][1], kChannelDescriptor);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own: what the engine forks is ended with it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  // Ignored signals stay ignored across exec, so signals are set back to their defaults; SIGKILL
  // and SIGSTOP are left out because their action cannot be changed.
  sigset_t every;
  sigfillset(&every);
  sigdelset(&every, SIGKILL);
  sigdelset(&every, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &every);
  const int failure =
      posix_spawn(&impl_->pid, "/proc/self/exe", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  for (int i = 0; i < 3; ++i) {
    // With a write end still open here, Read would never see the end of the stream.
    close(pipes[i][1]);
    impl_->reads[i] = pipes[i][0];
  }
  if (failure != 0) {
    // Marks that nothing runs, so Kill and WaitForEnd do nothing; the read ends stay open until
    // the destructor.
    impl_->pid = -1;
    *error = std::string("cannot start the engine's process: ") + strerror(failure);
    return false;
  }
  return true;
}

// Blocks until bytes come; 0 stands for the end of the stream and for a read error alike.
size_t ChildProcess::Read(ChildStream stream, char* buffer, size_t size) {
  const int descriptor = impl_->reads[static_cast<int>(stream)];
  for (;;) {
    const ssize_t got = read(descriptor, buffer, size);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return 0;
  }
}

// Gives the real end once: a later call, or one with no child, returns a default ChildEnd.
ChildEnd ChildProcess::WaitForEnd() {
  ChildEnd end;
  if (impl_->pid <= 0 || impl_->reaped) return end;
  // Waited for without reaping, so that its group id cannot be taken by
  // another process before what is left of the group is ended.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(impl_->pid), &info, WEXITED | WNOWAIT) != 0 &&
         errno == EINTR) {
  }
  // The leader has ended but is not reaped, so this ends the rest of its group and leaves its own
  // status as it was.
  kill(-impl_->pid, SIGKILL);
  int status = 0;
  while (waitpid(impl_->pid, &status, 0) < 0 && errno == EINTR) {
  }
  impl_->reaped = true;
  if (WIFEXITED(status)) {
    end.exitedNormally = true;
    end.status = WEXITSTATUS(status);
    end.description = "exit status " + std::to_string(end.status);
  } else if (WIFSIGNALED(status)) {
    end.status = WTERMSIG(status);
    end.description = SignalText(end.status);
  }
  return end;
}

void ChildProcess::Kill() {
  if (impl_->pid > 0 && !impl_->reaped) kill(-impl_->pid, SIGKILL);
}

bool WriteToChannel(const std::string& channel, const std::string& bytes) {
  const int descriptor = std::atoi(channel.c_str());
  // write may take only part of the bytes: if 6 of 10 go, the next round sends 4 from offset 6.
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = write(descriptor, bytes.data() + written, bytes.size() - written);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return false;
    written += static_cast<size_t>(result);
  }
  return true;
}

}  // namespace vxa::enginecheck
