#ifndef VXA_TOOLKIT_FACES_SQUARESAMPLER_H_
#define VXA_TOOLKIT_FACES_SQUARESAMPLER_H_

// A square of a frame scaled to a face model's input: |size| x |size| RGB
// pixels, row by row, each channel in [-1, 1]. Bilinear, with what lies
// outside the frame black, so a whole frame letterboxed into a square and a
// square around a face near the edge both come out as the model expects.
// No allocation: the taps are computed on the stack.
//
//   SampleSquare(picture, Square{0, -280, 1280}, 256, tensor);  // 1280x720 letterboxed

#include "toolkit/faces/FacePicture.h"

namespace vxa::faces {

// In pixels of the frame; may reach beyond it.
struct Square {
  float left;
  float top;
  float side;
};

// The square that holds the whole frame, centred, its long side the
// square's.
Square LetterboxSquare(uint32_t width, uint32_t height);

// The largest input |size| handled (the models' 256).
constexpr int kMaxSampledSize = 256;

// Fills |tensor| (size * size * 3 floats); |size| at most kMaxSampledSize.
void SampleSquare(const FacePicture& picture, const Square& square, int size, float* tensor);

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_SQUARESAMPLER_H_
