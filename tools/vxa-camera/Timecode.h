#ifndef VXA_TOOLS_VXA_CAMERA_TIMECODE_H_
#define VXA_TOOLS_VXA_CAMERA_TIMECODE_H_

// A 64-bit time written into a frame's luma as a strip of black and white
// blocks along the top-left edge, so that a program reading the camera can
// tell when a frame was made: the test card stamps each frame with its
// capture time (CLOCK_MONOTONIC nanoseconds). The strip survives scaling by
// whole factors and colour conversion, not framing (which crops it away).

#include <cstdint>

namespace vxa::camera {

inline constexpr int kTimecodeBits = 64;

struct TimecodeStrip {
  int blockWidth;   // Pixels per bit.
  int blockHeight;  // Rows of the strip.
};
// The strip's blocks for a frame |width| x |height| pixels.
TimecodeStrip TimecodeStripFor(int width, int height);

// Writes |value| into the luma plane (|stride| bytes a row).
void WriteTimecode(uint8_t* luma, int stride, int width, int height, uint64_t value);
// Reads it back from a frame of the same size, each block by its middle pixel.
uint64_t ReadTimecode(const uint8_t* luma, int stride, int width, int height);

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_TIMECODE_H_
