#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CHECKRESULT_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CHECKRESULT_H_

#include <string>
#include <vector>

namespace vxa::enginecheck {

// kSkip: the check could not run (no engine, or no call of its kind
// completed); another check says why. Only kFail makes the run fail.
enum class Verdict { kPass, kWarn, kFail, kSkip };

const char* VerdictName(Verdict verdict);
// The worse of two verdicts; a skip counts below a pass.
Verdict Worse(Verdict a, Verdict b);

struct CheckResult {
  std::string engine;  // "framing" or "background".
  std::string id;      // Stable name for scripts, e.g. "memory.dst-writes".
  std::string title;   // What the table shows.
  Verdict verdict = Verdict::kPass;
  std::string figure;  // The measured figure, where there is one.
  std::string advice;  // One sentence: what to change, or what was seen.
};

using CheckResults = std::vector<CheckResult>;

// Verdict for |value| against |budget|: warn over half of it, fail over it.
Verdict AgainstBudget(double value, double budget);
// Verdict for |value| against a warn and a fail limit.
Verdict AgainstLimits(double value, double warnAbove, double failAbove);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CHECKRESULT_H_
