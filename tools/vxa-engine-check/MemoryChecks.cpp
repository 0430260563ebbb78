/*
 * Provokes memory faults in an engine and turns them into verdicts, in two steps that run at
 * different times. RunMemoryCases sends a short clip through the engine for each format and both
 * buffer placements, and judges nothing itself. What goes wrong lands in the fault log of the
 * shared harness. ReportMemoryChecks later sorts that log by region, adds one row per rule, and
 * ends with a row for faults of the memory cases that hit none of the frames.
 */
#include "tools/vxa-engine-check/MemoryChecks.h"

#include "tools/vxa-engine-check/BackgroundData.h"
#include "tools/vxa-engine-check/FrameProbe.h"
#include "tools/vxa-engine-check/HeapGuard.h"

namespace vxa::enginecheck {
namespace {

constexpr int kFramesPerCase = 4;
// The memory cases' own id, for faults that hit none of the frames.
constexpr char kCasesId[] = "memory.elsewhere";

// Ties one fault region to one result row. The advice is a fragment without a full stop, because
// the report puts it between a fault's description and a closing ".".
struct MemoryRule {
  const char* id;
  const char* title;
  FaultRegion region;
  const char* advice;
};

const MemoryRule kRules[] = {
    {"memory.src-reads", "Reads stay inside src", FaultRegion::kOutsideSource,
     "read only the bytes the format describes: rows of the width, height rows"},
    {"memory.src-writes", "Nothing is written into src", FaultRegion::kIntoSource,
     "treat src as read-only: the host may hand over a buffer it still shows"},
    {"memory.dst-writes", "Writes stay inside dst", FaultRegion::kOutsideDestination,
     "write only the bytes the format describes"},
    {"memory.heap", "Accesses stay inside the engine's own heap blocks", FaultRegion::kHeapBlock,
     "an overrun of a block of the engine's own corrupts the host's heap: size every block for "
     "what is written into it, and use none after freeing it"},
};

}  // namespace

void RunMemoryCases(CheckContext& context) {
  for (const FrameFormat& format : context.formats) {
    context.progress("memory safety, " + FormatLabel(format));
    const std::vector<ClipFrame> frames = MakeClipFrames(format, kFramesPerCase);
    // A guard page on one side catches only accesses past that side, so each format runs once per
    // placement, with fresh buffers and a session of its own.
    for (Placement placement : {Placement::kEndAtGuard, Placement::kStartAtGuard}) {
      FrameBuffers buffers(format, placement);
      EngineSession session(context.harness, kCasesId,
                            FormatLabel(format) + ", " + buffers.placementLabel());
      session.Start(format);
      if (context.kind() == EngineKind::kBackground) {
        SetBackgroundCase(session, ColourCase(kCheckColour[0], kCheckColour[1], kCheckColour[2]));
      }
      for (const ClipFrame& frame : frames) ProcessClipFrame(session, buffers, frame);
      session.Stop();
    }
  }
}

void ReportMemoryChecks(CheckContext& context) {
  for (const MemoryRule& rule : kRules) {
    CheckResult& result = context.Add(rule.id, rule.title);
    // Without guarded heap blocks a count of 0 would prove nothing, so the row is skipped rather
    // than passed.
    if (rule.region == FaultRegion::kHeapBlock && !HeapBlocksGuarded()) {
      result.verdict = Verdict::kSkip;
      result.advice = "Heap blocks are guarded on Linux, in builds without sanitizers.";
      continue;
    }
    int faults = 0;
    for (const FaultRecord& fault : context.harness.log.faults) {
      if (fault.region != rule.region) continue;
      // Only the first fault of a region is described and the later ones just raise the count:
      // three faults give "3 faults" and the advice for the first.
      if (faults++ == 0) result.advice = DescribeFault(fault) + ": " + rule.advice + ".";
    }
    if (faults > 0) {
      result.verdict = Verdict::kFail;
      result.figure = std::to_string(faults) + (faults == 1 ? " fault" : " faults");
    } else {
      result.figure = "0 faults";
      result.advice = rule.region == FaultRegion::kHeapBlock
                          ? "Every block the engine allocated in its calls, with a guard page "
                            "right after it, was used inside its size."
                          : "No access outside the frame with guard pages before and after it.";
    }
  }
  // A fault in the memory cases that hit none of the frames.
  CheckResult& result = context.Add(kCasesId, "No access to memory the engine was not given");
  // A true return means the row is already judged, so the pass text is written only otherwise.
  if (!context.FailOnWildFault(result)) {
    result.figure = "0 faults";
    result.advice = "Every access of the memory cases stayed inside memory the engine was given.";
  }
}

}  // namespace vxa::enginecheck
