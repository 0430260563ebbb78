// A whole frame scaled to a model's input, as image models take it:
// |columns| x |rows| pixels of interleaved R, G, B floats in [0, 1], rows
// top to bottom, the frame stretched to fill it: each pixel the mean of the
// frame's pixels it covers, and a frame smaller than the input, either way,
// stretched by repeating its pixels. BT.601 video range decoded. No
// allocation: the taps are on the stack.
//
//   SampleRgbTensor(frame, stride, 1280, 720, kVxaFourccNv12, 256, 144, input);
#ifndef VXA_SAMPLES_ENGINES_COMMON_RGBTENSOR_H_
#define VXA_SAMPLES_ENGINES_COMMON_RGBTENSOR_H_

#include <cstdint>

namespace vxa::samples {

// The largest input side handled.
constexpr int32_t kMaxTensorSide = 512;

// |frame| is NV12 (a Y plane, then the UV plane, both |stride| bytes a
// row) or YUY2; |tensor| holds columns * rows * 3 floats. Nothing is
// written for another format or a side over kMaxTensorSide.
void SampleRgbTensor(const uint8_t* frame, int32_t stride, int32_t width, int32_t height,
                     uint32_t fourcc, int32_t columns, int32_t rows, float* tensor);

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_RGBTENSOR_H_
