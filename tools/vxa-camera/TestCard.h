#ifndef VXA_TOOLS_VXA_CAMERA_TESTCARD_H_
#define VXA_TOOLS_VXA_CAMERA_TESTCARD_H_

// The built-in test card: a head-and-shoulders figure in front of a plain
// wall, drawn so that a face finder finds its face (eyes, brows, nose and
// mouth where a face has them), in NV12. A camera to try the effects with
// when there is none, and the input of the camera's tests.

#include <cstdint>
#include <vector>

namespace vxa::camera {

struct PixelBox {
  int left, top, right, bottom;  // Right and bottom exclusive.
};

// The face's ellipse on a |width| x |height| card.
PixelBox TestCardFace(int width, int height);

// The card as a tightly packed NV12 frame (|width| and |height| even).
std::vector<uint8_t> DrawTestCard(int width, int height);

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_TESTCARD_H_
