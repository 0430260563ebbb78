/*
 * Runs a program in its own process group and later ends whatever is left of that group. The
 * constructor creates the stderr file, merges the environment and spawns; the pid it stores also
 * serves as the group id, so kill(-pid_) reaches every member. Wait() polls for the exit and keeps
 * the code in exitCode_, which from then on marks the program as reaped. EndGroup() builds on
 * Wait() and then clears the remaining members.
 */
#include "tests/camera/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace vxa::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Copies this process's variables except those overridden, then appends the overrides, so an
// overridden name does not appear twice with different values.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    bool replaced = false;
    for (const std::string& override : overrides) {
      // The "=" is part of the comparison: without it a variable XDG would be dropped for an
      // override of XDG_RUNTIME_DIR.
      if (override.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    }
    if (!replaced) merged.push_back(variable);
  }
  merged.insert(merged.end(), overrides.begin(), overrides.end());
  return merged;
}

// Follows the shell's convention: an end by SIGKILL (9) gives 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    folder += '/';
    folder += program;
    if (access(folder.c_str(), X_OK) == 0) return true;
  }
  return false;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  // What the program starts and leaves behind comes to this process when
  // the program ends, so EndGroup can reap it rather than leave zombies.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  char scratch[] = "/tmp/vxa-camera-test-stderr.XXXXXX";
  // mkstemp fills in the X's in place, so the name is copied only afterwards. On failure pid_
  // stays -1 and Started() is false.
  const int errorFd = mkstemp(scratch);
  if (errorFd < 0) return;
  errorFile_ = scratch;
  // posix_spawn takes argv and envp as char*, and writes to neither.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));  // NOLINT(*-const-cast)
  }
  argv.push_back(nullptr);
  // Held in a local because envp points into its strings, which must live until the spawn returns.
  const std::vector<std::string> merged = MergedEnvironment(environment);
  std::vector<char*> envp;
  envp.reserve(merged.size() + 1);
  for (const std::string& variable : merged) {
    envp.push_back(const_cast<char*>(variable.c_str()));  // NOLINT(*-const-cast)
  }
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  posix_spawn_file_actions_addclose(&actions, errorFd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so that whatever it starts ends with it; the
  // signals a test sends are not blocked or ignored there.
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // Group 0 makes the child the leader of a new group whose id is its own pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) {
    pid_ = pid;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(errorFd);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    // A negative exitCode_ means the program was not yet reaped. If it was, EndGroup() still ends
    // any children it left.
    if (exitCode_ < 0) kill(-pid_, SIGKILL);
    EndGroup(std::chrono::milliseconds(0));
  }
  if (!errorFile_.empty()) std::remove(errorFile_.c_str());
}

std::string ChildProcess::Errors() const {
  std::ifstream file(errorFile_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void ChildProcess::Signal(int signal) const {
  // Once reaped, the pid may belong to another process, so nothing is sent.
  if (pid_ > 0 && exitCode_ < 0) kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds deadline) {
  // waitpid reports an exit only once; later calls answer from the stored code.
  if (pid_ <= 0 || exitCode_ >= 0) return exitCode_;
  const Clock::time_point end = Clock::now() + deadline;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exitCode_ = ExitCodeOf(status);
      return exitCode_;
    }
    // Checked after the poll, so even a deadline of 0 looks once.
    if (done < 0 || Clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool ChildProcess::EndGroup(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return true;
  kill(-pid_, SIGTERM);
  if (Wait(grace) < 0) {
    kill(-pid_, SIGKILL);
    Wait(std::chrono::seconds(30));
  }
  // The others of the group (children it started) may outlive it a moment.
  const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
  // errno is read only when kill has failed, and ESRCH then means the group is empty. Zombies
  // still count as members, so the loop must also reap them.
  while (kill(-pid_, 0) == 0 || errno != ESRCH) {
    if (Clock::now() >= end) return false;
    kill(-pid_, SIGKILL);
    // Collects the members that have become this process's children, without blocking on those
    // still running.
    while (waitpid(-pid_, nullptr, WNOHANG) > 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace vxa::testing
