#ifndef VXA_ENGINES_GUARDEDCALL_H_
#define VXA_ENGINES_GUARDEDCALL_H_

#include "diag/Log.h"

namespace vxa {

// Engines come from other vendors, built with other compilers; an exception
// thrown by one must never reach the host, where it would end the process.
// Runs |call| and, when it throws, logs "[jxv] Exception in <engine>
// <operation>" and returns false. Costs nothing until something is thrown.
//
//   if (!GuardedEngineCall("Orvex", "Start", [&] { engine->Start(w, h); })) ...
template <typename Call>
bool GuardedEngineCall(const char* engineName, const char* operation, Call&& call) noexcept {
  try {
    call();
    return true;
  } catch (...) {
    LogError("[jxv] Exception in %s %s", engineName, operation);
    return false;
  }
}

constexpr char kFramingEngineName[] = "Orvex";
constexpr char kBackgroundEngineName[] = "Brevane";

}  // namespace vxa

#endif  // VXA_ENGINES_GUARDEDCALL_H_
