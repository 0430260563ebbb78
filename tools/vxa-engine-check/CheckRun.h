#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CHECKRUN_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CHECKRUN_H_

// Every check of every engine library given, in order.

#include <functional>
#include <string>
#include <vector>

#include "tools/vxa-engine-check/CheckResult.h"
#include "tools/vxa-engine-check/EngineModule.h"
#include "tools/vxa-engine-check/FrameStrip.h"
#include "tools/vxa-engine-check/Options.h"

namespace vxa::enginecheck {

struct EngineRun {
  EngineKind kind;
  std::string path;
  CheckResults results;
  std::vector<StripFrame> strip;  // Only when a report is asked for.
};

// |progress| gets the step number, the number of steps and what runs now.
using ProgressFunction = std::function<void(int step, int steps, const std::string& what)>;

std::vector<EngineRun> RunChecks(const Options& options, const ProgressFunction& progress);

bool AnyFailed(const std::vector<EngineRun>& runs);

// How many checks of all runs got each verdict.
struct VerdictCounts {
  int passed = 0;
  int warned = 0;
  int failed = 0;
  int skipped = 0;
};
VerdictCounts CountVerdicts(const std::vector<EngineRun>& runs);
// "19 passed, 0 warned, 1 failed, 0 skipped"
std::string CountsText(const VerdictCounts& counts);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CHECKRUN_H_
