#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_FRAMESTRIP_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_FRAMESTRIP_H_

// Input and output pictures of a few clip frames through one engine, with
// the face boxes drawn: the host's on the input, the returned ones on the
// output (mapped into the crop for framing), for the report.

#include <vector>

#include "toolkit/pictures/Image.h"
#include "tools/vxa-engine-check/EngineSession.h"

namespace vxa::enginecheck {

struct StripFrame {
  simulator::RgbImage input;
  simulator::RgbImage output;
};

std::vector<StripFrame> MakeFrameStrip(Harness& harness, const FrameFormat& format);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_FRAMESTRIP_H_
