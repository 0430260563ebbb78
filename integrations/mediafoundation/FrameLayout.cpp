/*
 * Works out the stride, rows and bytes of an NV12 or YUY2 frame, and writes |layout| only on
 * success.
 */
#include "integrations/mediafoundation/FrameLayout.h"

#include "VXASolution.h"

namespace vxa::mf {

uint32_t MinimumStride(uint32_t fourcc, uint32_t width) {
  const uint64_t chromaPairs = (static_cast<uint64_t>(width) + 1) / 2;
  uint64_t stride = 0;
  if (fourcc == kVxaFourccNv12) stride = chromaPairs * 2;
  if (fourcc == kVxaFourccYuy2) stride = chromaPairs * 4;
  // A row too wide for 32 bits gives 0 as well, which MakeFrameLayout refuses.
  return stride > UINT32_MAX ? 0 : static_cast<uint32_t>(stride);
}

bool MakeFrameLayout(uint32_t fourcc, uint32_t width, uint32_t height, uint32_t stride,
                     FrameLayout* layout) {
  const uint32_t minimum = MinimumStride(fourcc, width);
  if (minimum == 0 || height == 0) return false;
  if (stride == 0) stride = minimum;
  if (stride < minimum) return false;
  // NV12 at 641x481 with the minimum stride: 481 + 241 = 722 lines of 642 bytes, 463524 in all.
  const uint64_t lines =
      fourcc == kVxaFourccNv12 ? height + (static_cast<uint64_t>(height) + 1) / 2 : height;
  const uint64_t bytes = lines * stride;
  if (bytes > UINT32_MAX) return false;
  *layout = FrameLayout{
      fourcc, width, height, stride, static_cast<uint32_t>(lines), static_cast<uint32_t>(bytes)};
  return true;
}

}  // namespace vxa::mf
