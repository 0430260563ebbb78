#include <windows.h>

#include <cstdio>

#include "tools/vxa-engine-check/CallGuard.h"
#include "tools/vxa-engine-check/FaultTrap.h"

// C++ exceptions of any compiler stop at the library's barrier (CallGuard.h).
// Any other structured exception that nothing in the engine handles, an
// access violation above all, reaches the unhandled exception filter, still
// on the engine's stack below RunTrappedCall. The filter notes it and jumps
// straight back there, without unwinding the engine's frames; resuming
// through the context instead is refused for a non-continuable exception.
// Going through the filter rather than a vectored handler leaves an engine
// free to handle its own structured exceptions.

namespace vxa::enginecheck {
namespace {

constexpr DWORD kAccessViolation = 0xC0000005;
constexpr DWORD kStackOverflow = 0xC00000FD;

struct TrapState {
  void* landing[5];  // __builtin_setjmp's buffer.
  DWORD code;
  uintptr_t address;
  bool write;
};

thread_local TrapState* t_trap = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  TrapState* trap = t_trap;
  if (trap == nullptr) {
    return g_previousFilter != nullptr ? g_previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
  }
  const EXCEPTION_RECORD* record = exception->ExceptionRecord;
  // The thread's stack has lost its guard page: the next overflow could not
  // even be reported. The process ends as it would in a host, with the code
  // the checker reports.
  if (record->ExceptionCode == kStackOverflow)
    TerminateProcess(GetCurrentProcess(), kStackOverflow);
  trap->code = record->ExceptionCode;
  trap->address = 0;
  trap->write = false;
  if (record->ExceptionCode == kAccessViolation && record->NumberParameters >= 2) {
    trap->write = record->ExceptionInformation[0] == 1;
    trap->address = static_cast<uintptr_t>(record->ExceptionInformation[1]);
  }
  t_trap = nullptr;
  __builtin_longjmp(trap->landing, 1);
}

std::string DescribeException(DWORD code) {
  char text[64];
  std::snprintf(text, sizeof text, "structured exception 0x%08lX",
                static_cast<unsigned long>(code));
  return text;
}

TrappedCall Landed(const TrapState& state) {
  TrappedCall outcome;
  if (state.code == kAccessViolation) {
    outcome.end = CallEnd::kFault;
    outcome.faultAddress = state.address;
    outcome.faultWasWrite = state.write;
  } else {
    outcome.end = CallEnd::kException;
    outcome.exception = DescribeException(state.code);
  }
  return outcome;
}

// Kept apart so that its frame, which __builtin_setjmp marks, holds nothing
// with a destructor.
__attribute__((noinline)) bool CallOrLand(void (*call)(void*), void* context, TrapState* state,
                                          TrappedCall* outcome) {
  if (__builtin_setjmp(state->landing) != 0) return false;
  t_trap = state;
  CallCatchingExceptions(call, context, outcome);
  t_trap = nullptr;
  return true;
}

}  // namespace

void InstallFaultTrap() {
  g_previousFilter = SetUnhandledExceptionFilter(&OnUnhandledException);
  // No dialog box and no debugger prompt for an exception we do not take.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

bool ReclaimFaultTrap() {
  return SetUnhandledExceptionFilter(&OnUnhandledException) != &OnUnhandledException;
}

TrappedCall RunTrappedCall(void (*call)(void*), void* context) {
  TrappedCall outcome;
  TrapState state{};
  if (CallOrLand(call, context, &state, &outcome)) return outcome;
  t_trap = nullptr;
  return Landed(state);
}

}  // namespace vxa::enginecheck
