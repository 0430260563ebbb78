#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_PROCESSCHECKS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_PROCESSCHECKS_H_

// The checks of what an engine did to the process that ran it, judged by
// the checker from outside: every call returned in time, the process ended
// only when the checks were done, no process was started, the fault
// handlers and stdout stayed as they were, nothing was printed on stdout.

#include <string>
#include <vector>

#include "tools/vxa-engine-check/CallWatch.h"
#include "tools/vxa-engine-check/CheckResult.h"
#include "tools/vxa-engine-check/ChildProcess.h"

namespace vxa::enginecheck {

struct CallPlace {
  std::string call;  // "Process", "qelOrvex_initialize", ...
  std::string checkId;
  std::string where;
};

struct FoundChange {
  ProcessFinding finding{};
  CallPlace place;
};

// What the supervisor saw of one engine's process.
struct ChildRecord {
  int timeLimitSeconds = 0;  // For any one call.
  int idleLimitSeconds = 0;  // For the checker's own work between calls.
  bool started = false;
  std::string startError;
  bool timedOut = false;  // The checker ended it.
  bool inCall = false;    // At its end or when it timed out.
  CallPlace lastCall;     // The call running then, or the last one that returned.
  bool anyCall = false;
  double longestMilliseconds = 0;
  std::string longestCall;
  bool finished = false;  // It said every check ran.
  bool channelBroken = false;
  bool channelClosedFirst = false;  // Before the process ended.
  ChildEnd end;
  std::vector<FoundChange> changes;
  std::string output;  // The first bytes of each stream.
  std::string errors;
  uint64_t outputBytes = 0;
  uint64_t errorBytes = 0;
};

void AddProcessChecks(const ChildRecord& record, const std::string& engine, CheckResults* results);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_PROCESSCHECKS_H_
