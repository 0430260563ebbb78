#ifndef VXA_TOOLKIT_PICTURES_YUVFRAME_H_
#define VXA_TOOLKIT_PICTURES_YUVFRAME_H_

// Conversion between the simulator's RGB pictures and the frames a host hands
// to the library, with BT.601 limited-range coefficients as cameras deliver.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

enum class PixelFormat { kNv12, kYuy2 };

uint32_t FourccOf(PixelFormat format);
// Bytes per row and per frame, rows packed without padding.
uint32_t StrideOf(PixelFormat format, int width);
size_t FrameBytes(PixelFormat format, int width, int height);

// |image| must have even width and height.
void RgbToFrame(const RgbImage& image, PixelFormat format, std::vector<uint8_t>* frame);
void FrameToRgb(const uint8_t* frame, PixelFormat format, int width, int height, RgbImage* image);

}  // namespace vxa::simulator

#endif  // VXA_TOOLKIT_PICTURES_YUVFRAME_H_
