/*
 * Judges how long an engine's calls take and whether they throw. For each format, TimeFormat runs
 * one session over a repeating clip, drops the warm-up and turns the median and 99th percentile
 * into a verdict per frame rate, then adds one on allocations where they are counted.
 * ReportCallChecks makes no calls itself: it reads the log in context.harness, so it covers only
 * what was logged before it runs.
 */
#include "tools/vxa-engine-check/TimeChecks.h"

#include <algorithm>
#include <map>

#include "tools/vxa-engine-check/AllocationCount.h"
#include "tools/vxa-engine-check/BackgroundData.h"
#include "tools/vxa-engine-check/FigureText.h"
#include "tools/vxa-engine-check/FrameProbe.h"

namespace vxa::enginecheck {
namespace {

constexpr double kBudget30Fps = 1000.0 / 30;
constexpr double kBudget60Fps = 1000.0 / 60;
constexpr double kHoldWarnMs = 5;
constexpr double kHoldFailMs = 33;
constexpr int kWarmUpFrames = 5;
constexpr int kDistinctFrames = 30;

// Sorts its own copy, so the caller's order stays. The index is the fraction of the count, rounded
// down and capped at the last: of 30 values, 0.5 picks index 15, the upper of the middle two. With
// 100 values or fewer, 0.99 picks the largest, so p99 is then the maximum. No values give 0.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1,
                                static_cast<size_t>(fraction * static_cast<double>(values.size())));
  return values[index];
}

void AddBudgetCheck(CheckContext& context, const std::string& label, double budget,
                    const char* rate, double median, double p99) {
  CheckResult& result = context.Add(std::string("time.process-") + rate,
                                    std::string("Process fits ") + rate + ", " + label);
  // The worse of the two counts, so a good median cannot hide slow outliers. The advice below
  // speaks of half the budget and has to stay in step with the limit AgainstBudget applies.
  result.verdict = Worse(AgainstBudget(median, budget), AgainstBudget(p99, budget));
  result.figure = "median " + Milliseconds(median) + ", p99 " + Milliseconds(p99);
  result.advice = result.verdict == Verdict::kPass
                      ? "Within half the " + Milliseconds(budget) + " a frame has at " + rate + "."
                      : "A frame at " + std::string(rate) + " has " + Milliseconds(budget) +
                            " for everything: keep Process under half of it.";
}

void TimeFormat(CheckContext& context, const FrameFormat& format) {
  const std::string label = FormatLabel(format);
  context.progress("Process times, " + label);
  EngineSession session(context.harness, "time.process", label);
  FrameBuffers buffers(format, Placement::kWithSlack);
  session.Start(format);
  if (context.kind() == EngineKind::kBackground) {
    SetBackgroundCase(session, ColourCase(kCheckColour[0], kCheckColour[1], kCheckColour[2]));
  }
  const std::vector<ClipFrame> frames = MakeClipFrames(format, kDistinctFrames);
  std::vector<double> times;
  uint64_t allocations = 0;
  // The warm-up comes on top of timedFrames: with 100 timed frames the loop makes 105 calls, and
  // the clip starts over whenever i reaches a multiple of its length.
  for (int i = 0; i < kWarmUpFrames + context.timedFrames; ++i) {
    const ProcessedFrame processed = ProcessClipFrame(session, buffers, frames[i % frames.size()]);
    // A call that did not return adds neither a time nor allocations, so both cover the same calls
    // and times.size() is the right divisor for the average.
    if (!processed.returned || i < kWarmUpFrames) continue;
    times.push_back(session.lastMilliseconds());
    allocations += session.lastAllocations();
  }
  session.Stop();
  // One skipped result stands for the whole format here; the 60 fps and allocation checks are not
  // added.
  if (times.empty()) {
    CheckResult& result = context.Add("time.process-30fps", "Process fits 30 fps, " + label);
    result.verdict = Verdict::kSkip;
    result.advice = "No Process call returned.";
    return;
  }
  const double median = Percentile(times, 0.5);
  const double p99 = Percentile(times, 0.99);
  AddBudgetCheck(context, label, kBudget30Fps, "30fps", median, p99);
  AddBudgetCheck(context, label, kBudget60Fps, "60fps", median, p99);
  // Without counting, a total of 0 would say nothing about the engine, so no result is added.
  if (!AllocationsCounted()) return;
  CheckResult& result = context.Add("time.allocations", "Process allocates nothing, " + label);
  result.figure = FixedText(static_cast<double>(allocations) / static_cast<double>(times.size()), 2,
                            " per Process");
  // The total decides, not the average: a single allocation in 300 frames warns, though the
  // average is only 0.0033.
  result.verdict = allocations == 0 ? Verdict::kPass : Verdict::kWarn;
  result.advice = allocations == 0 ? "No heap allocation while frames flow."
                                   : "Allocate in Start and keep the buffers: the heap's lock "
                                     "and its page faults come at random times.";
}

void AddHoldCheck(CheckContext& context, const char* call, const std::vector<double>& holds) {
  CheckResult& result = context.Add(std::string("time.hold-") + call,
                                    std::string(call) + " holds frames back briefly");
  if (holds.empty()) {
    result.verdict = Verdict::kSkip;
    result.advice = std::string("No ") + call + " call was timed.";
    return;
  }
  // The longest hold is judged, since one long call is enough to stall frames; the median is only
  // shown. The return above keeps max_element from being dereferenced on an empty list.
  const double longest = *std::max_element(holds.begin(), holds.end());
  result.verdict = AgainstLimits(longest, kHoldWarnMs, kHoldFailMs);
  result.figure =
      "max " + Milliseconds(longest) + ", median " + Milliseconds(Percentile(holds, 0.5));
  result.advice = result.verdict == Verdict::kPass
                      ? "Frames wait while it runs, never long."
                      : std::string("The library calls ") + call +
                            " under the lock Process takes, so frames wait: do heavy work "
                            "(decoding, allocating, loading models) on the engine's own thread.";
}

}  // namespace

void RunProcessTimeChecks(CheckContext& context) {
  for (const FrameFormat& format : context.formats) TimeFormat(context, format);
}

void ReportCallChecks(CheckContext& context) {
  const CallLog& log = context.harness.log;
  AddHoldCheck(context, "Start", log.startHolds);
  AddHoldCheck(context, "Stop", log.stopHolds);
  if (context.kind() == EngineKind::kBackground) {
    AddHoldCheck(context, "SetBackground", log.setBackgroundHolds);
  }
  CheckResult& result = context.Add("exceptions", "No call throws");
  if (log.exceptions.empty()) {
    // The verdict is not set on this path and stays as context.Add left it.
    result.figure = "0";
    result.advice = "No exception left any call.";
    return;
  }
  // Counts by call name, in sorted order: two throws from Start and one from Process read "Process
  // 1x, Start 2x", with 3 as the figure.
  std::map<std::string, int> perCall;
  for (const ExceptionRecord& exception : log.exceptions) ++perCall[exception.call];
  std::string calls;
  for (const auto& [call, count] : perCall) {
    calls += (calls.empty() ? "" : ", ") + call + " " + std::to_string(count) + "x";
  }
  const ExceptionRecord& first = log.exceptions.front();
  result.verdict = Verdict::kFail;
  result.figure = std::to_string(log.exceptions.size());
  result.advice = calls + "; first: " + first.call + " threw " + first.what + " (" + first.where +
                  "). The library stops it, but the frame or the change is lost: catch "
                  "inside the engine.";
}

}  // namespace vxa::enginecheck
