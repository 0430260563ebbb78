/*
 * Picks out pixels of a frame by where the faces are and reads or compares their colours in one
 * form for NV12 and YUY2. The two walkers step over a coarse grid and hand coordinates to a
 * callback, which can fetch the colour with PixelAt and hold it against another with Near.
 */
#include "tools/vxa-engine-check/PixelRegions.h"

#include <cstdlib>

namespace vxa::enginecheck {
namespace {

constexpr int kGrid = 3;  // Every third pixel each way is plenty.

// Has no lower edge, because the body continues below the face. Edges are inclusive, hence the +
// 1: a face from x 100 to 199 is 100 wide and claims x from -100 to 399.
bool NearAFigure(const ClipFrame& frame, int x, int y) {
  for (uint32_t i = 0; i < frame.faceCount; ++i) {
    const PixelRect& face = frame.faces[i];
    const int width = face.right - face.left + 1;
    const int height = face.bottom - face.top + 1;
    if (x >= face.left - 2 * width && x <= face.right + 2 * width && y >= face.top - height)
      return true;
  }
  return false;
}

}  // namespace

Yuv PixelAt(const uint8_t* frame, const FrameFormat& format, int x, int y) {
  const size_t stride = format.stride;
  if (format.fourcc == kVxaFourccYuy2) {
    const uint8_t* row = frame + static_cast<size_t>(y) * format.stride;
    // Two pixels share four bytes, Y U Y V: for x = 5 the pair starts at byte 8, so Y is byte 10,
    // U byte 9 and V byte 11.
    const uint8_t* pair = row + static_cast<size_t>(x & ~1) * 2;
    return {row[static_cast<size_t>(x) * 2], pair[1], pair[3]};
  }
  // The chroma plane follows stride * height bytes of luma, one row for two: x = 5, y = 3 reads
  // bytes 4 and 5 of chroma row 1.
  const uint8_t* chroma =
      frame + stride * format.height + static_cast<size_t>(y / 2) * stride + (x & ~1);
  return {frame[static_cast<size_t>(y) * stride + x], chroma[0], chroma[1]};
}

// Fixed point in 1/256 steps, with 128 added to round. White gives 16 + (56228 >> 8) = 235 and
// neutral chroma of 128; black gives 16.
Yuv YuvOfRgb(int r, int g, int b) {
  return {16 + ((66 * r + 129 * g + 25 * b + 128) >> 8),
          128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8),
          128 + ((112 * r - 94 * g - 18 * b + 128) >> 8)};
}

bool Near(const Yuv& a, const Yuv& b, int tolerance) {
  return std::abs(a.y - b.y) <= tolerance && std::abs(a.u - b.u) <= tolerance &&
         std::abs(a.v - b.v) <= tolerance;
}

void ForFarPixels(const ClipFrame& frame, const FrameFormat& format,
                  const std::function<void(int x, int y)>& visit) {
  for (int y = 0; y < static_cast<int>(format.height); y += kGrid) {
    for (int x = 0; x < static_cast<int>(format.width); x += kGrid) {
      if (!NearAFigure(frame, x, y)) visit(x, y);
    }
  }
}

void ForFacePixels(const ClipFrame& frame, const std::function<void(int x, int y)>& visit) {
  for (uint32_t i = 0; i < frame.faceCount; ++i) {
    const PixelRect& face = frame.faces[i];
    // A face from 100 to 199 has a quarter of 25, so x runs from 125 to at most 174. Nothing is
    // clamped to the frame, so the face must lie inside it if |visit| reads pixels.
    const int quarterWidth = (face.right - face.left + 1) / 4;
    const int quarterHeight = (face.bottom - face.top + 1) / 4;
    for (int y = face.top + quarterHeight; y <= face.bottom - quarterHeight; y += kGrid) {
      for (int x = face.left + quarterWidth; x <= face.right - quarterWidth; x += kGrid)
        visit(x, y);
    }
  }
}

}  // namespace vxa::enginecheck
