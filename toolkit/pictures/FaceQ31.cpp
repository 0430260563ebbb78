/*
 * Cuts a signed pixel box to the frame, then hands its corner and size to BoxToQ31 for the
 * conversion.
 */
#include "toolkit/pictures/FaceQ31.h"

#include <algorithm>
#include <cstdint>

namespace vxa::simulator {

FaceRect FaceRectFromPixels(PixelBox box, int width, int height) {
  const int left = std::clamp(box.left, 0, width);
  const int top = std::clamp(box.top, 0, height);
  // Bounded below by left, so a box past the right edge gets width 0 and the unsigned size cannot
  // wrap.
  const int right = std::clamp(box.right, left, width);
  const int bottom = std::clamp(box.bottom, top, height);
  const geometry::PixelBox corner{static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                                  static_cast<uint32_t>(right - left),
                                  static_cast<uint32_t>(bottom - top)};
  return geometry::BoxToQ31(corner, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

}  // namespace vxa::simulator
