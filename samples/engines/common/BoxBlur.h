// The background blur: average the frame down into small planes, blur those
// with running box sums, and sample them back up per row (Upsample.h).
// Working at a quarter of the resolution keeps a strong blur cheap.
#ifndef VXA_SAMPLES_ENGINES_COMMON_BOXBLUR_H_
#define VXA_SAMPLES_ENGINES_COMMON_BOXBLUR_H_

#include <cstdint>

namespace vxa::samples {

// One channel of interleaved samples within a row: sample x of the channel
// is byte offset + x * step of the row. |factor| source samples across make
// one reduced sample.
struct ReducedChannel {
  int32_t offset;
  int32_t step;
  int32_t samples;
  int32_t factor;
  uint8_t* out;  // Reduced plane, ceil(samples / factor) bytes a row.
  int32_t outStride;
};

// Averages blocks of |rowFactor| rows by each channel's factor across into
// the channels' reduced planes (ceil(rows / rowFactor) rows; partial blocks
// at the edges average what they hold). |rowSums| holds |rowBytes| values.
void ReduceBlocks(const uint8_t* src, int32_t stride, int32_t rowBytes, int32_t rows,
                  int32_t rowFactor, const ReducedChannel* channels, int32_t channelCount,
                  uint16_t* rowSums);

// Blurs a plane in place with |passes| box filters of radius |radius|, the
// edge samples repeated. |scratch| holds width * height bytes and
// |columnSums| width values.
void BoxBlurPlane(uint8_t* plane, int32_t width, int32_t height, int32_t stride, int32_t radius,
                  int32_t passes, uint8_t* scratch, uint32_t* columnSums);

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_BOXBLUR_H_
