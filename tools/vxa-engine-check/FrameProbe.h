#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_FRAMEPROBE_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_FRAMEPROBE_H_

// One clip frame through an engine, and what came back.

#include <vector>

#include "tools/vxa-engine-check/ClipFrames.h"
#include "tools/vxa-engine-check/EngineSession.h"

namespace vxa::enginecheck {

// The crop before the engine fills it: never a real crop.
constexpr PixelRect kUnsetCrop = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};

struct ProcessedFrame {
  bool returned = false;
  PixelRect crop = kUnsetCrop;         // Framing.
  PixelRect faces[kVxaMaxFaces] = {};  // Framing: as the engine left them.
  FrameMetadata meta{};                // Background: as the engine left it.
  double writtenShare = 0;             // Of dst.
};

// Loads |frame| into |buffers|, clears dst and hands both to the engine;
// |inPlace|: loads it into dst and hands that over as src and dst.
ProcessedFrame ProcessClipFrame(EngineSession& session, FrameBuffers& buffers,
                                const ClipFrame& frame, bool inPlace = false);

// The engine gave a picture (and, framing, a crop) for the frame.
bool ProducedOutput(const ProcessedFrame& processed, EngineKind kind);

// Whether the engine still gives output: up to three frames of |frames|,
// so that one lost frame does not count.
bool StillWorks(EngineSession& session, FrameBuffers& buffers,
                const std::vector<ClipFrame>& frames);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_FRAMEPROBE_H_
