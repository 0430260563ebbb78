#ifndef VXA_TOOLKIT_GEOMETRY_FRAMELAYOUT_H_
#define VXA_TOOLKIT_GEOMETRY_FRAMELAYOUT_H_

// How an NV12 or YUY2 frame of a given size lies in one buffer, top row
// first. Odd sizes round the chroma up: an NV12 row of a 641-pixel frame
// holds 321 chroma pairs (642 bytes), a YUY2 row 321 macropixels (1284 bytes),
// and NV12's chroma plane of a 481-row frame has 241 rows. The library keeps
// its own reading of a host's format (engines/FrameFormat), as the core
// links nothing of the toolkit.
//
//   FrameLayout layout;
//   if (!MakeFrameLayout(kVxaFourccNv12, 641, 481, 0, &layout)) ...  // 0: no stride given
//   const PixelBytes at = PixelOffsets(layout, x, y);  // frame[at.y], frame[at.u], frame[at.v]

#include <cstddef>
#include <cstdint>

namespace vxa::geometry {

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

// The rows of NV12's chroma plane for |height| rows of luma.
inline uint32_t ChromaRows(uint32_t height) { return height / 2 + height % 2; }

// Fills |layout| for a frame with |stride| bytes a row, or the minimum when
// |stride| is 0. False for another format, an empty frame, a stride too small
// for the width, or a frame of 4 GB or more.
bool MakeFrameLayout(uint32_t fourcc, uint32_t width, uint32_t height, uint32_t stride,
                     FrameLayout* layout);

// Where pixel (x, y)'s luma and chroma bytes lie from the frame's start.
struct PixelBytes {
  size_t y = 0;
  size_t u = 0;
  size_t v = 0;
};
PixelBytes PixelOffsets(const FrameLayout& layout, uint32_t x, uint32_t y);

}  // namespace vxa::geometry

#endif  // VXA_TOOLKIT_GEOMETRY_FRAMELAYOUT_H_
