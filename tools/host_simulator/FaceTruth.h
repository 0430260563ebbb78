#ifndef VXA_TOOLS_HOST_SIMULATOR_FACETRUTH_H_
#define VXA_TOOLS_HOST_SIMULATOR_FACETRUTH_H_

// The faces handed to the library against the heads the clip drew: a face
// on no head is a false face, a head with no face on it a missed head.

#include <vector>

#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

// How much of a head a face box must cover to be on it, as intersection
// over union: a detector's box is tighter than face and hair together.
constexpr double kFaceOnHeadIoU = 0.3;

// Whether |face| lies on |head|: both clipped to the frame, their
// intersection over union at least kFaceOnHeadIoU and the face's centre
// inside the head.
bool FaceOnHead(PixelBox face, PixelBox head, int width, int height);

struct FaceTally {
  int falseFaces = 0;   // Faces on no head, or on a head another face is on.
  int missedHeads = 0;  // Heads in view with no face on them.
};

// Each head takes the first face on it; a second box on one head is a
// false face as much as one on the wall.

FaceTally TallyFaces(const std::vector<PixelBox>& faces, const std::vector<PixelBox>& heads,
                     int width, int height);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_FACETRUTH_H_
