/*
 * Supplies the tool's arguments, output, interrupt handling and change lock on POSIX systems. The
 * lock is an flock on the settings key's own folder, so tools using the same settings root exclude
 * each other.
 */
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "settings/SettingsContract.h"
#include "toolkit/settings/SettingsCommands.h"
#include "toolkit/settings/SettingsWriter.h"
#include "toolkit/settings/ToolPlatform.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::tools {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return {argv + 1, argv + argc};
}

void CallOnInterrupt(void (*callback)()) {
  // The signals are taken by a thread that waits for them, so the callback
  // may do what a signal handler could not.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must precede other threads, which inherit this mask; a thread with the signals unblocked could
  // be ended by one before sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals, callback] {
    int taken = 0;
    sigwait(&signals, &taken);
    callback();
  }).detach();
}

void PrintLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool ArgumentAsPath(const std::string& argument, std::u16string* path) {
  return Utf16FromUtf8(argument, path);
}

SettingsChangeLock::~SettingsChangeLock() {
  if (descriptor_ >= 0) close(descriptor_);  // Closing the last descriptor unlocks.
}

bool SettingsChangeLock::Acquire(std::string* error) {
  // The folder must exist before it can be opened and locked. A failure here throws instead of
  // returning false.
  CreateKey(kSettingsKeyPath);
  const std::string folder = KeyFolder(kSettingsKeyPath);
  // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and with it the
  // lock.
  descriptor_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int result = descriptor_ < 0 ? -1 : 0;
  // flock blocks until the other holder is done; a wait cut short by a signal is simply repeated.
  while (result == 0 && flock(descriptor_, LOCK_EX) != 0) {
    if (errno != EINTR) result = -1;
  }
  if (result != 0) {
    *error = "cannot lock " + folder + " against other changes: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace vxa::tools
