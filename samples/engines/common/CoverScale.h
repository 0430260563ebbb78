// Scales a picture to cover a frame (the whole frame filled, the picture's
// overflowing sides cut off evenly) and converts it to the frame's format.
// Runs when the picture or the frame size changes, not per frame.
#ifndef VXA_SAMPLES_ENGINES_COMMON_COVERSCALE_H_
#define VXA_SAMPLES_ENGINES_COMMON_COVERSCALE_H_

#include <cstdint>
#include <vector>

#include "samples/engines/common/FrameViews.h"

namespace vxa::samples {

// 8-bit R, G, B per pixel, rows packed.
struct RgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};

// |image| covering a width x height frame, as packed RGB rows. Pictures more
// than twice the frame's size are box-averaged first so they do not alias.
std::vector<uint8_t> CoverRgb(const RgbImage& image, int32_t width, int32_t height);

// The same into an NV12 frame (even width and height) or a YUY2 frame (even
// width, |stride| bytes a row).
void CoverNv12(const RgbImage& image, const Nv12View& out);
void CoverYuy2(const RgbImage& image, uint8_t* out, int32_t stride, int32_t width, int32_t height);

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_COVERSCALE_H_
