#ifndef VXA_TOOLKIT_GEOMETRY_FACEBOXES_H_
#define VXA_TOOLKIT_GEOMETRY_FACEBOXES_H_

// Face boxes in pixels (corner, width, height: as GStreamer and OpenCV carry
// them) and as the library takes them (Q31 fractions, v / 2^31, of the
// frame's width and height, in FaceRect), both ways.

#include <cstdint>

#include "VXASolution.h"

namespace vxa::geometry {

struct PixelBox {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The box, clipped to the frame, as Q31 edges rounded so that the library's
// truncating conversion gives back the same pixel corner and size.
FaceRect BoxToQ31(const PixelBox& box, uint32_t frameWidth, uint32_t frameHeight);

// The library writes left/top as the first pixel and right/bottom as the last
// pixel of the face, in Q31 of the output frame. Returns false when nothing of
// the face is left inside the frame.
bool Q31ToBox(const FaceRect& rect, uint32_t frameWidth, uint32_t frameHeight, PixelBox* box);

// The pixel a Q31 fraction of |extent| falls in, truncated as the library
// and the engines read an edge: BoxToQ31's edges give back the box's first
// pixel and its end.
int32_t PixelOfQ31(int32_t q31, int32_t extent);

// Edges of |face| in (fractional) pixels of a |width| x |height| picture,
// for drawing.
struct FaceEdges {
  double left;
  double top;
  double right;
  double bottom;
};
FaceEdges EdgesInPixels(const FaceRect& face, int width, int height);

}  // namespace vxa::geometry

#endif  // VXA_TOOLKIT_GEOMETRY_FACEBOXES_H_
