#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CALLGUARD_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CALLGUARD_H_

// The exception part of a trapped call, shared by both platforms' traps: the
// library's barrier stops a C++ exception of any compiler, and one of this
// compiler's kind is caught first, so that what it says can be reported.

#include <exception>

#include "platform/ExceptionBarrier.h"
#include "tools/vxa-engine-check/FaultTrap.h"

namespace vxa::enginecheck {

inline void CallCatchingExceptions(void (*call)(void*), void* context, TrappedCall* outcome) {
  auto described = [&] {
    try {
      call(context);
    } catch (const std::exception& error) {
      outcome->end = CallEnd::kException;
      outcome->exception = std::string("C++ exception: ") + error.what();
    } catch (...) {
      outcome->end = CallEnd::kException;
      outcome->exception = "C++ exception of an unknown type";
    }
  };
  if (!platform::CallStoppingExceptions(described)) {
    outcome->end = CallEnd::kException;
    outcome->exception = "C++ exception of another compiler (MSVC's 0xE06D7363 or the like)";
  }
}

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CALLGUARD_H_
