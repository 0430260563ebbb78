/*
 * Turns the throttle's verdicts on engine exceptions into log lines: Failed asks for a verdict
 * each time, and the destructor writes out the count left over.
 */
#include "engines/GuardedCall.h"

#include <chrono>

#include "diag/Log.h"

namespace vxa {
namespace {

// A steady clock keeps the throttle's intervals intact when the system time is changed.
int64_t MonotonicMilliseconds() noexcept {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

EngineCallFailures::~EngineCallFailures() {
  const uint32_t unreported = throttle_.TakeUnreported();
  if (unreported != 0) {
    LogError("[jxv] Exception in %s %s repeated %u times", engineName_, operation_, unreported);
  }
}

void EngineCallFailures::Failed() noexcept {
  uint32_t repeats = 0;
  switch (throttle_.Occurred(MonotonicMilliseconds(), &repeats)) {
    case RepeatThrottle::Verdict::kWriteLine:
      LogError("[jxv] Exception in %s %s", engineName_, operation_);
      break;
    case RepeatThrottle::Verdict::kWriteRepeats:
      LogError("[jxv] Exception in %s %s repeated %u times", engineName_, operation_, repeats);
      break;
    // Nothing is written yet; the count surfaces in a later repeats line or in the destructor.
    case RepeatThrottle::Verdict::kCount:
      break;
  }
}

}  // namespace vxa
