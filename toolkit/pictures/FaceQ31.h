#ifndef VXA_TOOLKIT_PICTURES_FACEQ31_H_
#define VXA_TOOLKIT_PICTURES_FACEQ31_H_

// The clip's faces, known in pixels, as a host hands them to the library.

#include "VXASolution.h"
#include "toolkit/geometry/FaceBoxes.h"
#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

// The part of |box| inside the frame, as the fractions that convert back to
// exactly |box|'s left and top pixel and its width and height.
FaceRect FaceRectFromPixels(PixelBox box, int width, int height);

using geometry::EdgesInPixels;
using geometry::FaceEdges;

}  // namespace vxa::simulator

#endif  // VXA_TOOLKIT_PICTURES_FACEQ31_H_
