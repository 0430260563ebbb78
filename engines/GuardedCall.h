#ifndef VXA_ENGINES_GUARDEDCALL_H_
#define VXA_ENGINES_GUARDEDCALL_H_

#include "diag/Log.h"
#include "platform/ExceptionBarrier.h"

namespace vxa {

// Engines come from other vendors, built with other compilers; an exception
// thrown by one must never reach the host, where it would end the process.
// Runs |call| behind the exception barrier and, when a C++ exception of any
// toolchain leaves it, logs "[jxv] Exception in <engine> <operation>" and
// returns false. Other faults (an access violation) are not stopped.
//
//   if (!GuardedEngineCall("Orvex", "Start", [&] { engine->Start(w, h); })) ...
template <typename Call>
bool GuardedEngineCall(const char* engineName, const char* operation, Call&& call) noexcept {
  if (platform::CallStoppingExceptions(call)) return true;
  LogError("[jxv] Exception in %s %s", engineName, operation);
  return false;
}

constexpr char kFramingEngineName[] = "Orvex";
constexpr char kBackgroundEngineName[] = "Brevane";

}  // namespace vxa

#endif  // VXA_ENGINES_GUARDEDCALL_H_
