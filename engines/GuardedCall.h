#ifndef VXA_ENGINES_GUARDEDCALL_H_
#define VXA_ENGINES_GUARDEDCALL_H_

#include "diag/RepeatThrottle.h"
#include "platform/ExceptionBarrier.h"

namespace vxa {

constexpr char kFramingEngineName[] = "Orvex";
constexpr char kBackgroundEngineName[] = "Brevane";

// The failures of one engine call of one solution object: the first is
// logged as "[jxv] Exception in <engine> <call>", later ones at most once per
// 10 s as "[jxv] Exception in <engine> <call> repeated N times", so an engine
// that throws on every frame costs the host no more than a line now and then.
// Used under the object's lock only.
class EngineCallFailures {
 public:
  EngineCallFailures(const char* engineName, const char* operation) noexcept
      : engineName_(engineName), operation_(operation) {}
  // Writes the summary of what was counted and not yet written.
  ~EngineCallFailures();
  EngineCallFailures(const EngineCallFailures&) = delete;
  EngineCallFailures& operator=(const EngineCallFailures&) = delete;

  // Logs or counts one failure; allocates nothing.
  void Failed() noexcept;

 private:
  const char* engineName_;
  const char* operation_;
  RepeatThrottle throttle_;
};

// One record per engine call the object makes; creation and destruction
// happen once per object and are logged each time.
struct EngineCallLog {
  EngineCallFailures framingStart{kFramingEngineName, "Start"};
  EngineCallFailures framingStop{kFramingEngineName, "Stop"};
  EngineCallFailures framingProcess{kFramingEngineName, "Process"};
  EngineCallFailures backgroundStart{kBackgroundEngineName, "Start"};
  EngineCallFailures backgroundStop{kBackgroundEngineName, "Stop"};
  EngineCallFailures backgroundProcess{kBackgroundEngineName, "Process"};
  EngineCallFailures backgroundSetBackground{kBackgroundEngineName, "SetBackground"};
};

// Engines come from other vendors, built with other compilers; an exception
// thrown by one must never reach the host, where it would end the process.
// Runs |call| behind the exception barrier and, when a C++ exception of any
// toolchain leaves it, tells |failures| and returns false. Other faults (an
// access violation) are not stopped.
//
//   if (!GuardedEngineCall(state.calls.framingStart, [&] { engine->Start(w, h); })) ...
template <typename Call>
bool GuardedEngineCall(EngineCallFailures& failures, Call&& call) noexcept {
  if (platform::CallStoppingExceptions(call)) return true;
  failures.Failed();
  return false;
}

}  // namespace vxa

#endif  // VXA_ENGINES_GUARDEDCALL_H_
