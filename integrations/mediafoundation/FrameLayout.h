#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_FRAMELAYOUT_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_FRAMELAYOUT_H_

// How an NV12 or YUY2 frame of a given size lies in one buffer, top row
// first. Odd sizes round the chroma up: an NV12 row of a 641-pixel frame
// holds 321 chroma pairs (642 bytes), a YUY2 row 321 macropixels (1284 bytes),
// and NV12's chroma plane of a 481-row frame has 241 rows.
//
//   FrameLayout layout;
//   if (!MakeFrameLayout(kVxaFourccNv12, 641, 481, 0, &layout)) ...  // 0: no stride given

#include <cstdint>

namespace vxa::mf {

struct FrameLayout {
  uint32_t fourcc = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;  // Bytes from one row to the next, in both NV12 planes.
  uint32_t lines = 0;   // Rows of |stride| bytes in the whole frame.
  uint32_t bytes = 0;   // stride * lines.

  bool operator==(const FrameLayout& other) const {
    return fourcc == other.fourcc && width == other.width && height == other.height &&
           stride == other.stride;
  }
  bool operator!=(const FrameLayout& other) const { return !(*this == other); }
};

// The fewest bytes that hold one row of |width| pixels; 0 for another format.
uint32_t MinimumStride(uint32_t fourcc, uint32_t width);

// Fills |layout| for a frame with |stride| bytes a row, or the minimum when
// |stride| is 0. False for another format, an empty frame, a stride too small
// for the width, or a frame of 4 GB or more.
bool MakeFrameLayout(uint32_t fourcc, uint32_t width, uint32_t height, uint32_t stride,
                     FrameLayout* layout);

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_FRAMELAYOUT_H_
