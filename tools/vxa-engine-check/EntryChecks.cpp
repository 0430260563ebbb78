/*
 * Checks an engine library from the outside: its two exports, one engine made, repeated create and
 * destroy, and threads left after destroy. Each check adds a CheckResult and makes engines through
 * EngineSession, whose constructor and destructor frame the engine's life. Leaks are judged by
 * difference, with process figures taken before and after, so the order of measuring matters.
 * RunEntryChecks takes its thread baseline before the first engine exists and stops when none can
 * be made.
 */
#include "tools/vxa-engine-check/EntryChecks.h"

#include <chrono>

#include "toolkit/system/ProcessResources.h"
#include "toolkit/system/WaitUntil.h"
#include "tools/vxa-engine-check/BackgroundData.h"
#include "tools/vxa-engine-check/FigureText.h"
#include "tools/vxa-engine-check/FrameProbe.h"
#include "tools/vxa-engine-check/ResourceFigures.h"

namespace vxa::enginecheck {
namespace {

constexpr int kCycles = 100;
constexpr int kWarmUpCycles = 5;
// Over all cycles: the allocator's own drift stays below the first; a
// kilobyte kept per cycle passes the second.
constexpr double kMemoryWarnBytes = 64 * 1024;
// Over 100 cycles this is about 983 bytes a cycle, so 1024 kept each time, 102400 in all, is past
// it, while the warning starts near 655.
constexpr double kMemoryFailBytes = 96 * 1024;
constexpr double kCountWarn = 2;
// 50 over the whole run, that is one handle or thread kept every second cycle.
constexpr double kCountFail = kCycles / 2;
// A joined thread leaves the system's count a moment after the join.
constexpr auto kThreadGrace = std::chrono::milliseconds(200);
// Frames go through before the destroy, so threads an engine starts only at its first Process are
// covered too.
constexpr int kThreadCaseFrames = 5;

void CheckExports(CheckContext& context) {
  const EngineModule& module = context.harness.module;
  const EngineLibraryInfo& info = LibraryInfoOf(module.kind());
  CheckResult& result = context.Add("entry.exports", "Entry points exported");
  std::string missing;
  // Both names are gathered before judging, so one run reports "A and B" when neither entry is
  // there.
  if (module.create() == nullptr) missing = info.createEntry;
  if (module.destroy() == nullptr)
    missing += (missing.empty() ? "" : " and ") + std::string(info.destroyEntry);
  if (!missing.empty()) {
    result.verdict = Verdict::kFail;
    result.figure = "missing";
    result.advice = missing + " not found: export it with C linkage under exactly this name.";
  } else if (module.FileName() != module.ExpectedFileName()) {
    result.verdict = Verdict::kWarn;
    result.figure = module.FileName();
    result.advice = "Both found; the library loads only " + module.ExpectedFileName() +
                    " from its own folder, so ship the file under that name.";
  } else {
    result.figure = "2 of 2";
    result.advice = std::string("Both found: ") + info.createEntry + ", " + info.destroyEntry + ".";
  }
}

// The result tells RunEntryChecks whether the remaining checks have an engine to work with.
bool CheckCreate(CheckContext& context) {
  CheckResult& result = context.Add("entry.create", "Create gives an engine");
  if (context.harness.module.create() == nullptr) {
    result.verdict = Verdict::kSkip;
    result.advice = "No create entry point.";
    return false;
  }
  // The session carries the check's id, so a fault in create or destroy is logged under this
  // check. It ends with the function, before the cycles begin.
  EngineSession session(context.harness, result.id, "first engine");
  if (session.engine() == nullptr) {
    result.verdict = Verdict::kFail;
    result.figure = "null";
    result.advice = std::string(LibraryInfoOf(context.kind()).createEntry) +
                    " gave no engine: the library uses the pointer unchecked, so it must "
                    "always return a usable engine.";
    return false;
  }
  result.advice = "A non-null engine, destroyed again by its own library.";
  return true;
}

// The limits apply to totals, the figure shows averages: 102400 bytes over the run reads "1024.0".
std::string PerCycle(double total) { return FixedText(total / kCycles, 1); }

void CheckCycles(CheckContext& context) {
  context.progress("100 create/destroy cycles");
  CheckResult& result =
      context.Add("entry.cycles", "100 create/destroy cycles give everything back");
  if (context.harness.module.destroy() == nullptr) {
    result.verdict = Verdict::kSkip;
    result.advice = "No destroy entry point.";
    return;
  }
  // The session lives for one pass of the loop body, so each engine is destroyed before the next
  // is made.
  auto cycles = [&](int count) {
    for (int i = 0; i < count; ++i) EngineSession session(context.harness, result.id, "cycle");
  };
  // What a library sets up once, on its first engines, is in place before the first measurement
  // and does not count as a leak.
  cycles(kWarmUpCycles);
  const ResourceFigures before = MeasureResources();
  cycles(kCycles);
  ResourceFigures after = MeasureResources();
  // Threads an engine ends at destruction may take a moment to go.
  tools::WaitUntil(
      [&] {
        // Measures everything again, so memory and handles also come from the last look, taken
        // after the threads had up to two seconds to go.
        after = MeasureResources();
        return after.threads <= before.threads;
      },
      std::chrono::seconds(2));
  const double memory = static_cast<double>(after.memoryBytes - before.memoryBytes);
  const double handles = static_cast<double>(after.handles - before.handles);
  const double threads = static_cast<double>(after.threads - before.threads);
  // The worst of the three decides: memory within limits does not make up for leaked handles.
  result.verdict = Worse(AgainstLimits(memory, kMemoryWarnBytes, kMemoryFailBytes),
                         Worse(AgainstLimits(handles, kCountWarn, kCountFail),
                               AgainstLimits(threads, kCountWarn, kCountFail)));
  result.figure = PerCycle(memory) + " B, " + PerCycle(handles) + " " + HandleWord() + ", " +
                  PerCycle(threads) + " threads per cycle";
  // Returns before the advice below, which speaks only of leaks.
  if (context.FailOnWildFault(result)) return;
  result.advice = result.verdict == Verdict::kPass
                      ? "Everything an engine takes comes back when it is destroyed."
                      : "Free in destroy everything create and the engine took: memory, " +
                            std::string(HandleWord()) + ", threads (join them).";
}

// Counts the checker's own threads as well, so the number means something only against an earlier
// count.
size_t ThreadCount() { return tools::CountResources().threads; }

// An engine used as the library uses one, then destroyed: the library may
// unload its library right after, under any thread still running its code.
void CheckThreadsAfterDestroy(CheckContext& context, size_t baseline) {
  CheckResult& result = context.Add("entry.threads", "No thread of the engine outlives destroy");
  if (context.harness.module.destroy() == nullptr) {
    result.verdict = Verdict::kSkip;
    result.advice = "No destroy entry point.";
    return;
  }
  // Needs at least one format in the context.
  const FrameFormat& format = context.formats.front();
  // Threads of earlier engines still going would hide this one's.
  tools::WaitUntil([&] { return ThreadCount() <= baseline; }, std::chrono::seconds(2));
  // Taken after the wait: a thread that still hasn't gone is in both counts and is not blamed on
  // this engine.
  const size_t before = ThreadCount();
  {
    EngineSession session(context.harness, result.id, FormatLabel(format) + ", then destroyed");
    FrameBuffers buffers(format, Placement::kWithSlack);
    session.Start(format);
    if (context.kind() == EngineKind::kBackground)
      SetBackgroundCase(session, PictureCase("a picture", context.files.picture));
    for (const ClipFrame& frame : MakeClipFrames(format, kThreadCaseFrames))
      ProcessClipFrame(session, buffers, frame);
    // The engine is stopped first, and destroyed at the closing brace. The count below must stay
    // outside the block.
    session.Stop();
  }
  size_t after = ThreadCount();
  tools::WaitUntil(
      [&] {
        after = ThreadCount();
        return after <= before;
      },
      kThreadGrace);
  if (context.FailOnWildFault(result)) return;
  // The count can also fall below the earlier one when an unrelated thread ends; the unsigned
  // difference would then wrap. From 4 before to 6 after, 2 are left.
  const size_t left = after > before ? after - before : 0;
  result.figure = std::to_string(left) + " left";
  if (left == 0) {
    result.advice = "Every thread the engine started had ended when destroy returned.";
    return;
  }
  result.verdict = Verdict::kFail;
  result.advice = std::to_string(left) + (left == 1 ? " thread" : " threads") +
                  " of the engine still ran " + std::to_string(kThreadGrace.count()) +
                  " ms after destroy returned: end and join every thread in destroy, since the "
                  "library may unload the engine right after it.";
}

}  // namespace

bool RunEntryChecks(CheckContext& context) {
  CheckExports(context);
  // Must come before CheckCreate, or threads left by the first engine would be part of the
  // baseline.
  const size_t baseline = ThreadCount();
  if (!CheckCreate(context)) return false;
  CheckCycles(context);
  CheckThreadsAfterDestroy(context, baseline);
  return true;
}

}  // namespace vxa::enginecheck
