/*
 * Starts the tool with posix_spawn, its input from /dev/null and its two output streams into the
 * files of a ToolOutputFiles. Wait reaps the child and keeps the exit code; Output and Errors read
 * the files at any time, also while the tool still runs.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <stdexcept>

#include "tests/tools/ToolOutputFiles.h"
#include "tests/tools/ToolProcess.h"

extern char** environ;

namespace vxa::testing {

struct ToolProcess::Impl {
  ToolOutputFiles files;
  pid_t pid = -1;
  bool ended = false;
  int exitCode = -1;
};

ToolProcess::ToolProcess(const std::vector<std::string>& arguments) : impl_(new Impl) {
  std::vector<std::string> words{VXA_SETTINGS_TOOL};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // The pointers lead into the strings of words, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, impl_->files.Output().c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, impl_->files.Errors().c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int failure = posix_spawn(&impl_->pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A throw here skips the destructor, so its kill never gets the pid of a child that did not
  // start.
  if (failure != 0) throw std::runtime_error("cannot start " + words[0]);
}

ToolProcess::~ToolProcess() {
  if (!impl_->ended) {
    kill(impl_->pid, SIGKILL);
    Wait();
  }
}

std::string ToolProcess::Output() const { return ToolOutputFiles::Read(impl_->files.Output()); }
std::string ToolProcess::Errors() const { return ToolOutputFiles::Read(impl_->files.Errors()); }

bool ToolProcess::Interrupt() { return kill(impl_->pid, SIGINT) == 0; }

int ToolProcess::Wait() {
  // A child can be reaped only once; later calls return the stored code.
  if (!impl_->ended) {
    int status = 0;
    if (waitpid(impl_->pid, &status, 0) == impl_->pid) {
      // A death by signal becomes 128 plus its number: SIGKILL, 9, gives 137.
      impl_->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    impl_->ended = true;
  }
  return impl_->exitCode;
}

}  // namespace vxa::testing
