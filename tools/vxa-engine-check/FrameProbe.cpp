/*
 * Runs one clip frame through an engine and judges whether a picture came back. ProcessClipFrame
 * loads the buffers, calls the session by its engine kind and records what it left behind;
 * ProducedOutput turns that record into yes or no; StillWorks repeats both on the first frames
 * until one succeeds.
 */
#include "tools/vxa-engine-check/FrameProbe.h"

#include <algorithm>
#include <cstring>

namespace vxa::enginecheck {
namespace {

// A frame counts as written when nearly every byte of dst is; a share this
// high cannot come from a few stray bytes.
constexpr double kWrittenShare = 0.9;

}  // namespace

ProcessedFrame ProcessClipFrame(EngineSession& session, FrameBuffers& buffers,
                                const ClipFrame& frame, bool inPlace) {
  ProcessedFrame processed;
  if (inPlace) {
    buffers.LoadInPlace(frame.bytes);
  } else {
    buffers.LoadSource(frame.bytes);
    buffers.ClearDestination();
  }
  if (session.kind() == EngineKind::kFraming) {
    // The engine may change the faces it is handed, so it gets a copy and the clip's frame stays
    // as it was.
    std::memcpy(processed.faces, frame.faces, sizeof processed.faces);
    processed.returned =
        session.ProcessFraming(&processed.crop, buffers, frame.faceCount, processed.faces, inPlace);
  } else {
    processed.meta = frame.meta;
    processed.returned = session.ProcessBackground(buffers, &processed.meta, inPlace);
  }
  if (processed.returned) processed.writtenShare = buffers.WrittenShare();
  return processed;
}

bool ProducedOutput(const ProcessedFrame& processed, EngineKind kind) {
  if (!processed.returned || processed.writtenShare < kWrittenShare) return false;
  // A framing engine that returned but left the crop at kUnsetCrop gave no crop, and fails however
  // much of dst it wrote.
  return kind == EngineKind::kBackground ||
         std::memcmp(&processed.crop, &kUnsetCrop, sizeof kUnsetCrop) != 0;
}

bool StillWorks(EngineSession& session, FrameBuffers& buffers,
                const std::vector<ClipFrame>& frames) {
  for (size_t i = 0; i < std::min<size_t>(3, frames.size()); ++i) {
    const ProcessedFrame processed = ProcessClipFrame(session, buffers, frames[i]);
    if (ProducedOutput(processed, session.kind())) return true;
  }
  return false;
}

}  // namespace vxa::enginecheck
