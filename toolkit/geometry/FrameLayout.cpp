/*
 * Turns a format, size and optional stride into a checked frame layout, and finds one pixel's
 * bytes within such a layout.
 */
#include "toolkit/geometry/FrameLayout.h"

#include "VXASolution.h"

namespace vxa::geometry {

uint32_t MinimumStride(uint32_t fourcc, uint32_t width) {
  const uint64_t chromaPairs = (static_cast<uint64_t>(width) + 1) / 2;
  uint64_t stride = 0;
  if (fourcc == kVxaFourccNv12) stride = chromaPairs * 2;
  if (fourcc == kVxaFourccYuy2) stride = chromaPairs * 4;
  // A row too long for 32 bits gives 0, as another format does, so MakeFrameLayout turns both away
  // with one test.
  return stride > UINT32_MAX ? 0 : static_cast<uint32_t>(stride);
}

bool MakeFrameLayout(uint32_t fourcc, uint32_t width, uint32_t height, uint32_t stride,
                     FrameLayout* layout) {
  const uint32_t minimum = MinimumStride(fourcc, width);
  if (minimum == 0 || height == 0) return false;
  if (stride == 0) stride = minimum;
  if (stride < minimum) return false;
  const uint64_t lines = fourcc == kVxaFourccNv12 ? uint64_t{height} + ChromaRows(height) : height;
  const uint64_t bytes = lines * stride;
  if (bytes > UINT32_MAX) return false;
  *layout = FrameLayout{
      fourcc, width, height, stride, static_cast<uint32_t>(lines), static_cast<uint32_t>(bytes)};
  return true;
}

PixelBytes PixelOffsets(const FrameLayout& layout, uint32_t x, uint32_t y) {
  const size_t row = size_t{y} * layout.stride;
  // Two neighbouring pixels share one chroma pair, found from the even one: x = 5 gives pair 4, so
  // in YUY2 U lies at row + 9 and V at row + 11.
  const size_t pair = x & ~1u;
  if (layout.fourcc == kVxaFourccYuy2)
    return {row + size_t{x} * 2, row + pair * 2 + 1, row + pair * 2 + 3};
  const size_t chroma =
      size_t{layout.height} * layout.stride + size_t{y / 2} * layout.stride + pair;
  return {row + x, chroma, chroma + 1};
}

}  // namespace vxa::geometry
