/*
 * Describes how the library wants a frame's planes placed and moves pixels to and from that
 * placement. MakeLibraryLayout sets the offsets and strides, and MatchesLayout compares a mapped
 * frame with them. PackFrame and UnpackFrame walk the same plane shapes in opposite directions.
 */
#include "toolkit/geometry/LibraryFrame.h"

#include <algorithm>
#include <cstring>

#include "VXASolution.h"
#include "toolkit/geometry/FrameLayout.h"

namespace vxa::geometry {
namespace {

void CopyRows(const uint8_t* from, size_t fromStride, uint8_t* to, size_t toStride, size_t rowBytes,
              size_t rows) {
  // Without padding on either side the plane is one unbroken run, so one copy does. Otherwise rows
  // go singly and the destination's padding keeps its old bytes.
  if (fromStride == rowBytes && toStride == rowBytes) {
    std::memcpy(to, from, rowBytes * rows);
    return;
  }
  for (size_t row = 0; row < rows; ++row) {
    std::memcpy(to + row * toStride, from + row * fromStride, rowBytes);
  }
}

// A GStreamer row may be shorter than the library's stride (odd NV12 widths
// give |width| + 1 chroma bytes against a stride of |width|); copy only what
// both hold.
size_t CommonRowBytes(const PlaneShape& shape, const PlaneView& view) {
  return std::min(shape.rowBytes, view.stride);
}

}  // namespace

LibraryLayout MakeLibraryLayout(uint32_t fourcc, uint32_t width, uint32_t height,
                                size_t yuy2Stride) {
  LibraryLayout layout;
  layout.fourcc = fourcc;
  layout.width = width;
  layout.height = height;
  if (fourcc == kVxaFourccNv12) {
    layout.planeCount = 2;
    layout.planes[0] = {0, width, width, height};
    // For 640 x 480 the UV plane starts at byte 307200 and has 240 rows, which makes frameBytes
    // 460800.
    layout.planes[1] = {size_t{width} * height, width, width, ChromaRows(height)};
  } else if (fourcc == kVxaFourccYuy2) {
    layout.planeCount = 1;
    layout.planes[0] = {0, yuy2Stride, MinimumStride(fourcc, width), height};
  } else {
    return layout;
  }
  const PlaneShape& last = layout.planes[layout.planeCount - 1];
  layout.frameBytes = last.offset + last.stride * last.rows;
  return layout;
}

bool MatchesLayout(const LibraryLayout& layout, const PlaneView* planes) {
  for (int plane = 0; plane < layout.planeCount; ++plane) {
    const PlaneShape& shape = layout.planes[plane];
    // Equal strides are not enough: a gap before the UV plane shows only in its distance from
    // plane 0.
    if (planes[plane].stride != shape.stride ||
        planes[plane].data != planes[0].data + shape.offset) {
      return false;
    }
  }
  // A layout without planes skips the loop and must not count as a match.
  return layout.planeCount > 0;
}

void PackFrame(const LibraryLayout& layout, const PlaneView* planes, uint8_t* packed) {
  for (int plane = 0; plane < layout.planeCount; ++plane) {
    const PlaneShape& shape = layout.planes[plane];
    CopyRows(planes[plane].data, planes[plane].stride, packed + shape.offset, shape.stride,
             CommonRowBytes(shape, planes[plane]), shape.rows);
  }
}

void UnpackFrame(const LibraryLayout& layout, const uint8_t* packed, const PlaneView* planes) {
  for (int plane = 0; plane < layout.planeCount; ++plane) {
    const PlaneShape& shape = layout.planes[plane];
    CopyRows(packed + shape.offset, shape.stride, planes[plane].data, planes[plane].stride,
             CommonRowBytes(shape, planes[plane]), shape.rows);
  }
}

}  // namespace vxa::geometry
