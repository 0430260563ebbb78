/*
 * Shrinks interleaved image rows into small averaged planes, then smooths such planes with
 * repeated box filters. Both work in integers and write only to buffers the caller supplies. The
 * blur alternates a horizontal step into scratch with a vertical one back into the plane, and
 * sliding sums keep the cost of moving to the next sample the same whatever the radius.
 */
#include "samples/engines/common/BoxBlur.h"

#include <algorithm>
#include <cstring>

namespace vxa::samples {

void ReduceBlocks(const uint8_t* src, int32_t stride, int32_t rowBytes, int32_t rows,
                  int32_t rowFactor, const ReducedChannel* channels, int32_t channelCount,
                  uint16_t* rowSums) {
  for (int32_t top = 0, outRow = 0; top < rows; top += rowFactor, ++outRow) {
    int32_t bandRows = std::min(rowFactor, rows - top);
    // Column sums over the band first: a plain loop over bytes that the
    // compiler vectorises whatever the layout.
    const uint8_t* row = src + static_cast<int64_t>(top) * stride;
    // The sums are 16-bit, so a band can hold at most 257 rows: 257 * 255 = 65535.
    for (int32_t i = 0; i < rowBytes; ++i) rowSums[i] = row[i];
    for (int32_t r = 1; r < bandRows; ++r) {
      row += stride;
      for (int32_t i = 0; i < rowBytes; ++i)
        rowSums[i] = static_cast<uint16_t>(rowSums[i] + row[i]);
    }
    for (int32_t c = 0; c < channelCount; ++c) {
      const ReducedChannel& channel = channels[c];
      uint8_t* out = channel.out + static_cast<int64_t>(outRow) * channel.outStride;
      const uint16_t* sums = rowSums + channel.offset;
      for (int32_t x = 0, o = 0; x < channel.samples; x += channel.factor, ++o) {
        int32_t taken = std::min(channel.factor, channel.samples - x);
        uint32_t sum = 0;
        for (int32_t k = 0; k < taken; ++k) sum += sums[static_cast<int64_t>(x + k) * channel.step];
        // Dividing by the samples actually taken keeps edge blocks at full brightness: 10 samples
        // with factor 4 give blocks of 4, 4 and 2. Adding half the count rounds to nearest.
        auto count = static_cast<uint32_t>(taken * bandRows);
        out[o] = static_cast<uint8_t>((sum + count / 2) / count);
      }
    }
  }
}

void BoxBlurPlane(uint8_t* plane, int32_t width, int32_t height, int32_t stride, int32_t radius,
                  int32_t passes, uint8_t* scratch, uint32_t* columnSums) {
  if (width <= 0 || height <= 0 || radius <= 0) return;
  const auto window = static_cast<uint32_t>(2 * radius + 1);
  // A 16.16 reciprocal replaces a division per sample. Radius 2 gives window 5 and inverse 13107;
  // a sum of 1275 (five times 255) comes back as 255.
  const uint32_t inverse = (65536 + window / 2) / window;
  auto average = [&](uint32_t sum) { return static_cast<uint8_t>((sum * inverse + 32768) >> 16); };

  for (int32_t pass = 0; pass < passes; ++pass) {
    // Across: plane -> scratch.
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* in = plane + static_cast<int64_t>(y) * stride;
      uint8_t* out = scratch + static_cast<int64_t>(y) * width;
      uint32_t sum = 0;
      for (int32_t k = -radius; k <= radius; ++k) sum += in[std::clamp(k, 0, width - 1)];
      // Edges repeat the end samples; the middle needs no clamping.
      const int32_t middleBegin = std::min(radius, width);
      // Width 10 and radius 2 split into x 0-1, 2-6 and 7-9. A row no wider than the window leaves
      // the middle empty, and the clamped loops cover it all.
      const int32_t middleEnd = std::max(width - radius - 1, middleBegin);
      int32_t x = 0;
      for (; x < middleBegin; ++x) {
        out[x] = average(sum);
        sum += in[std::min(x + radius + 1, width - 1)];
        sum -= in[0];
      }
      for (; x < middleEnd; ++x) {
        out[x] = average(sum);
        sum += in[x + radius + 1];
        sum -= in[x - radius];
      }
      for (; x < width; ++x) {
        out[x] = average(sum);
        sum += in[width - 1];
        sum -= in[std::max(x - radius, 0)];
      }
    }
    // Down: scratch -> plane, a running sum per column.
    for (int32_t x = 0; x < width; ++x) columnSums[x] = 0;
    for (int32_t k = -radius; k <= radius; ++k) {
      const uint8_t* in = scratch + static_cast<int64_t>(std::clamp(k, 0, height - 1)) * width;
      for (int32_t x = 0; x < width; ++x) columnSums[x] += in[x];
    }
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* out = plane + static_cast<int64_t>(y) * stride;
      // Both rows come from scratch, so overwriting the plane row by row cannot disturb the sums.
      const uint8_t* entering =
          scratch + static_cast<int64_t>(std::min(y + radius + 1, height - 1)) * width;
      const uint8_t* leaving = scratch + static_cast<int64_t>(std::max(y - radius, 0)) * width;
      for (int32_t x = 0; x < width; ++x) {
        out[x] = average(columnSums[x]);
        columnSums[x] += entering[x];
        columnSums[x] -= leaving[x];
      }
    }
  }
}

}  // namespace vxa::samples
