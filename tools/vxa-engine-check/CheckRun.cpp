/*
 * Runs the engines named in the options one after another, framing first, and sums up their
 * verdicts. RunChecks makes one entry per path given and passes each to SuperviseEngine, while a
 * single step counter runs on across all of them. CountVerdicts goes over the finished runs, and
 * AnyFailed rests on its count.
 */
#include "tools/vxa-engine-check/CheckRun.h"

#include <algorithm>

#include "tools/vxa-engine-check/CheckFormats.h"
#include "tools/vxa-engine-check/EngineSupervisor.h"

namespace vxa::enginecheck {

std::vector<EngineRun> RunChecks(const Options& options, const ProgressFunction& progress) {
  std::vector<EngineRun> runs;
  if (!options.framingPath.empty())
    runs.push_back({EngineKind::kFraming, options.framingPath, {}, {}});
  if (!options.backgroundPath.empty()) {
    runs.push_back({EngineKind::kBackground, options.backgroundPath, {}, {}});
  }
  // Summed before the first engine starts, so that the total stays the same throughout the run.
  int steps = 0;
  for (const EngineRun& run : runs) steps += StepsFor(run.kind, options);
  int step = 0;
  for (EngineRun& run : runs) {
    const std::string prefix = std::string(KindName(run.kind)) + ": ";
    SuperviseEngine(run, options, [&](const std::string& what) {
      // Capped, so that more reports than StepsFor counted never show a step above the total.
      step = std::min(step + 1, steps);
      progress(step, steps, prefix + what);
    });
  }
  return runs;
}

// Warnings and skips do not count, and no runs at all give false.
bool AnyFailed(const std::vector<EngineRun>& runs) { return CountVerdicts(runs).failed > 0; }

VerdictCounts CountVerdicts(const std::vector<EngineRun>& runs) {
  VerdictCounts counts;
  for (const EngineRun& run : runs) {
    for (const CheckResult& result : run.results) {
      switch (result.verdict) {
        case Verdict::kPass:
          ++counts.passed;
          break;
        case Verdict::kWarn:
          ++counts.warned;
          break;
        case Verdict::kFail:
          ++counts.failed;
          break;
        case Verdict::kSkip:
          ++counts.skipped;
          break;
      }
    }
  }
  return counts;
}

std::string CountsText(const VerdictCounts& counts) {
  return std::to_string(counts.passed) + " passed, " + std::to_string(counts.warned) + " warned, " +
         std::to_string(counts.failed) + " failed, " + std::to_string(counts.skipped) + " skipped";
}

}  // namespace vxa::enginecheck
