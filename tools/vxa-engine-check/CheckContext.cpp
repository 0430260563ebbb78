/*
 * Gives the checks their shared bookkeeping: adding results, failing one on a stray memory access,
 * and deriving a second frame format from a first.
 */
#include "tools/vxa-engine-check/CheckContext.h"

#include "tools/vxa-engine-check/ClipFrames.h"

namespace vxa::enginecheck {

// The reference is only good until the next Add, which may move the stored results.
CheckResult& CheckContext::Add(const std::string& id, const std::string& title) {
  CheckResult result;
  result.engine = KindName(kind());
  result.id = id;
  result.title = title;
  results.push_back(result);
  return results.back();
}

// Takes the first fault logged under the result's id that hit no known buffer. Faults tied to src,
// dst or the background data leave the result as it is.
bool CheckContext::FailOnWildFault(CheckResult& result) const {
  for (const FaultRecord& fault : harness.log.faults) {
    if (fault.checkId != result.id || fault.region != FaultRegion::kElsewhere) continue;
    result.verdict = Verdict::kFail;
    result.figure = "fault";
    result.advice = DescribeFault(fault) + "; no call may touch memory it was not given.";
    return true;
  }
  return false;
}

FrameFormat OtherFormat(const FrameFormat& format, EngineKind kind) {
  // Halves and rounds to an even number, as shared chroma needs: 640 gives 321 and then 320, while
  // 642 gives 322. Only background engines also switch the pixel format.
  const uint32_t width = (format.width / 2 + 1) & ~1u;
  const uint32_t height = (format.height / 2 + 1) & ~1u;
  uint32_t fourcc = format.fourcc;
  if (kind == EngineKind::kBackground)
    fourcc = fourcc == kVxaFourccNv12 ? kVxaFourccYuy2 : kVxaFourccNv12;
  return PackedFormat(width, height, fourcc);
}

}  // namespace vxa::enginecheck
