/*
 * Writes a number as black and white blocks, highest bit leftmost, and reads it back by comparing
 * one pixel a block with a threshold. Writer and reader both take the geometry from
 * TimecodeStripFor, so they must be given the same frame size.
 */
#include "tools/vxa-camera/Timecode.h"

#include <algorithm>

namespace vxa::camera {

namespace {

constexpr uint8_t kBlack = 16;
constexpr uint8_t kWhite = 235;
constexpr uint8_t kThreshold = (kBlack + kWhite) / 2;

}  // namespace

// The width is divided by 64 + 16 = 80: 1280x720 gives blocks of 16 by 18, a strip 1024 pixels
// long. Below 160 pixels wide the minimum of 2 applies.
TimecodeStrip TimecodeStripFor(int width, int height) {
  // Even sizes, so that a block keeps whole chroma samples.
  const int blockWidth = std::max(2, width / (kTimecodeBits + kTimecodeBits / 4) / 2 * 2);
  const int blockHeight = std::max(2, height / 40 / 2 * 2);
  return {blockWidth, blockHeight};
}

void WriteTimecode(uint8_t* luma, int stride, int width, int height, uint64_t value) {
  const TimecodeStrip strip = TimecodeStripFor(width, height);
  for (int y = 0; y < strip.blockHeight && y < height; ++y) {
    uint8_t* row = luma + static_cast<size_t>(y) * stride;
    for (int bit = 0; bit < kTimecodeBits; ++bit) {
      const uint8_t shade = ((value >> (kTimecodeBits - 1 - bit)) & 1u) != 0 ? kWhite : kBlack;
      const int left = bit * strip.blockWidth;
      const int right = std::min(width, left + strip.blockWidth);
      if (left < right) std::fill(row + left, row + right, shade);
    }
  }
}

uint64_t ReadTimecode(const uint8_t* luma, int stride, int width, int height) {
  const TimecodeStrip strip = TimecodeStripFor(width, height);
  const uint8_t* row = luma + static_cast<size_t>(strip.blockHeight / 2) * stride;
  uint64_t value = 0;
  for (int bit = 0; bit < kTimecodeBits; ++bit) {
    const int middle = bit * strip.blockWidth + strip.blockWidth / 2;
    // A block whose middle lies past the right edge reads as 0.
    const bool set = middle < width && row[middle] > kThreshold;
    value = (value << 1) | (set ? 1u : 0u);
  }
  return value;
}

}  // namespace vxa::camera
