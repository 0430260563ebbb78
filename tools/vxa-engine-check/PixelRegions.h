#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_PIXELREGIONS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_PIXELREGIONS_H_

// Reading pixels of NV12 and YUY2 frames by region: far from every face
// (surely background), and the middle of each face (surely the person).

#include <cstdint>
#include <functional>

#include "engines/FrameFormat.h"
#include "tools/vxa-engine-check/ClipFrames.h"

namespace vxa::enginecheck {

struct Yuv {
  int y;
  int u;
  int v;
};

Yuv PixelAt(const uint8_t* frame, const FrameFormat& format, int x, int y);
// BT.601, limited range, as cameras deliver.
Yuv YuvOfRgb(int r, int g, int b);
bool Near(const Yuv& a, const Yuv& b, int tolerance);

// Calls |visit| for a grid of pixels far from every face of |frame|: beyond
// twice a face's width to either side of it, or above its head.
void ForFarPixels(const ClipFrame& frame, const FrameFormat& format,
                  const std::function<void(int x, int y)>& visit);
// The same for the middle half of each face.
void ForFacePixels(const ClipFrame& frame, const std::function<void(int x, int y)>& visit);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_PIXELREGIONS_H_
