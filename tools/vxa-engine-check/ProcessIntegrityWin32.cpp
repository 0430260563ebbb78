#include <windows.h>

#include "tools/vxa-engine-check/FaultTrap.h"
#include "tools/vxa-engine-check/ProcessIntegrity.h"

namespace vxa::enginecheck {
namespace {

HANDLE g_output = nullptr;

bool SameOutput() {
  const HANDLE now = GetStdHandle(STD_OUTPUT_HANDLE);
  if (now != g_output) return false;
  DWORD flags = 0;
  return now == nullptr || GetHandleInformation(now, &flags) != 0;
}

}  // namespace

void NoteProcessState() { g_output = GetStdHandle(STD_OUTPUT_HANDLE); }

// Windows has no fork; a process the engine starts ends with the job.
ProcessChanges LookAfterCall() {
  ProcessChanges changes;
  changes.outputChanged = !SameOutput();
  changes.faultHandlerReplaced = ReclaimFaultTrap();
  return changes;
}

}  // namespace vxa::enginecheck
