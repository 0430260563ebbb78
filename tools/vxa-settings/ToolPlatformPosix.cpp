#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <thread>

#include "tools/vxa-settings/ToolPlatform.h"

namespace vxa::tools {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void CallOnInterrupt(void (*callback)()) {
  // The signals are taken by a thread that waits for them, so the callback
  // may do what a signal handler could not.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before the thread is created, because a new thread inherits this mask. A thread with
  // the signals unblocked could receive one and end the process by the default action.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals, callback] {
    int taken = 0;
    // One signal is taken and the thread then ends; later ones stay blocked.
    sigwait(&signals, &taken);
    callback();
  }).detach();
}

void PrintLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace vxa::tools
