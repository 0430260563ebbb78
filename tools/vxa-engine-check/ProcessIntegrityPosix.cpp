/*
 * Compares the process after an engine call with a snapshot of its pid and stdout; without the
 * snapshot g_pid is -1 and the first look ends the process.
 */
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tools/vxa-engine-check/FaultTrap.h"
#include "tools/vxa-engine-check/ProcessIntegrity.h"

namespace vxa::enginecheck {
namespace {

pid_t g_pid = -1;
struct stat g_output {};
bool g_outputOpen = false;

bool SameOutput() {
  struct stat now {};
  if (fstat(STDOUT_FILENO, &now) != 0) return !g_outputOpen;
  return g_outputOpen && now.st_dev == g_output.st_dev && now.st_ino == g_output.st_ino;
}

}  // namespace

void NoteProcessState() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  g_pid = getpid();
  g_outputOpen = fstat(STDOUT_FILENO, &g_output) == 0;
}

ProcessChanges LookAfterCall() {
  // _exit skips exit handlers and stdio flushing, so the copy cannot print output buffered before
  // the fork again.
  if (getpid() != g_pid) _exit(0);
  ProcessChanges changes;
  // A running child gives 0, an ended one its pid.
  int status = 0;
  // Any child at all is the engine's: the checker starts none here.
  changes.startedProcess = waitpid(-1, &status, WNOHANG | __WALL) != -1;
  changes.outputChanged = !SameOutput();
  changes.faultHandlerReplaced = ReclaimFaultTrap();
  return changes;
}

}  // namespace vxa::enginecheck
