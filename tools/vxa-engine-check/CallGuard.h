#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CALLGUARD_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CALLGUARD_H_

// The C++ part of a trapped call, shared by both platforms' traps: the call
// itself, with what a C++ exception of this compiler's kind says.

#include <exception>

#include "tools/vxa-engine-check/FaultTrap.h"

namespace vxa::enginecheck {

inline void CallCatchingExceptions(void (*call)(void*), void* context, TrappedCall* outcome) {
  try {
    call(context);
  } catch (const std::exception& error) {
    outcome->end = CallEnd::kException;
    outcome->exception = std::string("C++ exception: ") + error.what();
  } catch (...) {
    outcome->end = CallEnd::kException;
    outcome->exception = "C++ exception of an unknown type";
  }
}

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CALLGUARD_H_
