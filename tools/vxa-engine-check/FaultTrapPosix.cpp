/*
 * Catches SIGSEGV and SIGBUS raised inside an engine call and turns them into a TrappedCall.
 * RunTrappedCall marks a landing point and publishes it in a thread-local pointer; the handler
 * fills in the fault and jumps back there. InstallFaultTrap must run first, and ReclaimFaultTrap
 * restores the handlers if an engine replaced them.
 */
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include "tools/vxa-engine-check/CallGuard.h"
#include "tools/vxa-engine-check/FaultTrap.h"

namespace vxa::enginecheck {
namespace {

struct TrapState {
  // Volatile, as the handler writes these after sigsetjmp and they are read after the jump.
  sigjmp_buf landing;
  volatile uintptr_t address;
  volatile bool write;
};

// Initial-exec TLS in the executable: safe to read in a signal handler.
thread_local TrapState* t_trap = nullptr;
struct sigaction g_previousSegv;
struct sigaction g_previousBus;

void OnFault(int signal, siginfo_t* info, void* context) {
  TrapState* trap = t_trap;
  if (trap == nullptr) {
    // Not inside an engine call: the checker's own fault ends it as usual.
    sigaction(signal, signal == SIGSEGV ? &g_previousSegv : &g_previousBus, nullptr);
    // Returning runs the faulting instruction again, now under the restored action.
    return;
  }
  trap->address = reinterpret_cast<uintptr_t>(info->si_addr);
#if defined(__x86_64__)
  // Bit 1 of the page-fault error code: the access was a write.
  trap->write = (static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
  (void)context;
  trap->write = false;
#endif
  // Cleared before the jump, so a later fault outside a call is not sent to a dead landing point.
  t_trap = nullptr;
  siglongjmp(trap->landing, 1);
}

struct sigaction TrapAction() {
  struct sigaction action {};
  action.sa_sigaction = &OnFault;
  // The handler leaves by a jump instead of returning, so the signal is not left to be blocked
  // meanwhile.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  return action;
}

}  // namespace

void InstallFaultTrap() {
  const struct sigaction action = TrapAction();
  sigaction(SIGSEGV, &action, &g_previousSegv);
  sigaction(SIGBUS, &action, &g_previousBus);
}

bool ReclaimFaultTrap() {
  bool replaced = false;
  for (const int signal : {SIGSEGV, SIGBUS}) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    // The flag is tested first because sa_sigaction is meaningful only with SA_SIGINFO.
    if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == &OnFault) continue;
    replaced = true;
    const struct sigaction action = TrapAction();
    sigaction(signal, &action, nullptr);
  }
  return replaced;
}

TrappedCall RunTrappedCall(void (*call)(void*), void* context) {
  TrappedCall outcome;
  TrapState state{};
  // Returns 0 when set and 1 after a fault. The second argument saves the signal mask, which the
  // jump restores.
  if (sigsetjmp(state.landing, 1) != 0) {
    outcome.end = CallEnd::kFault;
    outcome.faultAddress = state.address;
    outcome.faultWasWrite = state.write;
    return outcome;
  }
  // Published only once the landing point is filled in.
  t_trap = &state;
  CallCatchingExceptions(call, context, &outcome);
  t_trap = nullptr;
  return outcome;
}

}  // namespace vxa::enginecheck
