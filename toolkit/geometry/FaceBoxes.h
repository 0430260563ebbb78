#ifndef VXA_TOOLKIT_GEOMETRY_FACEBOXES_H_
#define VXA_TOOLKIT_GEOMETRY_FACEBOXES_H_

// Face boxes as GStreamer carries them (pixels: corner, width, height) and as
// the library takes them (Q31 fractions of the frame, in FaceRect).

#include <cstdint>

#include "VXASolution.h"

namespace vxa::gst {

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

}  // namespace vxa::gst

#endif  // VXA_TOOLKIT_GEOMETRY_FACEBOXES_H_
