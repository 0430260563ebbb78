/*
 * Ranks verdicts by severity so that several can be folded into one, and turns a measured value
 * into a verdict by comparing it with its limits.
 */
#include "tools/vxa-engine-check/CheckResult.h"

namespace vxa::enginecheck {
namespace {

int Severity(Verdict verdict) {
  switch (verdict) {
    case Verdict::kSkip:
      return 0;
    case Verdict::kPass:
      return 1;
    case Verdict::kWarn:
      return 2;
    case Verdict::kFail:
      return 3;
  }
  // A value outside the enum ranks with the failures, so it cannot hide behind a pass.
  return 3;
}

}  // namespace

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kPass:
      return "pass";
    case Verdict::kWarn:
      return "warn";
    case Verdict::kFail:
      return "fail";
    case Verdict::kSkip:
      return "skip";
  }
  return "fail";
}

Verdict Worse(Verdict a, Verdict b) { return Severity(a) >= Severity(b) ? a : b; }

// With a budget of 10, a value of 5 still passes, 5.1 and 10 warn, and 10.1 fails.
Verdict AgainstBudget(double value, double budget) {
  return AgainstLimits(value, budget / 2, budget);
}

Verdict AgainstLimits(double value, double warnAbove, double failAbove) {
  if (value > failAbove) return Verdict::kFail;
  if (value > warnAbove) return Verdict::kWarn;
  return Verdict::kPass;
}

}  // namespace vxa::enginecheck
