#ifndef VXA_TOOLKIT_PICTURES_FACEQ31_H_
#define VXA_TOOLKIT_PICTURES_FACEQ31_H_

// A host's face rectangles are Q31 fractions (v / 2^31) of the frame's width
// and height; the clip knows its faces in pixels.

#include "VXASolution.h"
#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

// The part of |box| inside the frame, as the fractions that convert back to
// exactly |box|'s left and top pixel and its width and height.
FaceRect FaceRectFromPixels(PixelBox box, int width, int height);

// Edges of |face| in pixels of a |width| x |height| picture.
struct FaceEdges {
  double left;
  double top;
  double right;
  double bottom;
};
FaceEdges EdgesInPixels(const FaceRect& face, int width, int height);

}  // namespace vxa::simulator

#endif  // VXA_TOOLKIT_PICTURES_FACEQ31_H_
