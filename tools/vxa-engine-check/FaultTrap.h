#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_FAULTTRAP_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_FAULTTRAP_H_

// Runs a call into an engine so that nothing it does ends the checker: a
// memory fault (SIGSEGV/SIGBUS, or an access violation) comes back with its
// address, an exception of any compiler (C++ of ours, MSVC's 0xE06D7363, any
// other structured exception) with a description. The engine's frames are
// abandoned, not unwound, so an engine that faulted is never called again.
//
//   TrappedCall outcome = RunTrapped([&] { engine->Stop(); });
//   if (outcome.end == CallEnd::kFault) ... outcome.faultAddress ...

#include <cstdint>
#include <string>
#include <type_traits>

namespace vxa::enginecheck {

enum class CallEnd { kReturned, kFault, kException };

struct TrappedCall {
  CallEnd end = CallEnd::kReturned;
  uintptr_t faultAddress = 0;
  bool faultWasWrite = false;
  std::string exception;  // What was thrown, in a few words.
};

// Installs the process-wide handlers; call once before the first RunTrapped.
void InstallFaultTrap();
// Puts the handlers back when something replaced them; true when it had.
bool ReclaimFaultTrap();

// Runs |call|(|context|) on this thread.
TrappedCall RunTrappedCall(void (*call)(void*), void* context);

template <typename Call>
TrappedCall RunTrapped(Call&& call) {
  using Callable = std::remove_reference_t<Call>;
  return RunTrappedCall([](void* context) { (*static_cast<Callable*>(context))(); },
                        const_cast<void*>(static_cast<const void*>(&call)));
}

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_FAULTTRAP_H_
