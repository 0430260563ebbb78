// Precomputed sampling positions for bilinear resampling along one axis, so
// the per-pixel loops do table look-ups and integer arithmetic only.
#ifndef VXA_SAMPLES_ENGINES_COMMON_BILINEARTAPS_H_
#define VXA_SAMPLES_ENGINES_COMMON_BILINEARTAPS_H_

#include <cstdint>

namespace vxa::samples {

// Output sample i reads source samples index[i] and index[i] + 1 and weights
// the second by weight[i] / 256. Positions are 16.16 fixed point: sample i
// sits at first + i * step in source sample units, where source sample k has
// its centre at k. Positions are clamped to [0, sourceCount - 1], so with
// sourceCount >= 2 no tap reads outside the source; with sourceCount == 1
// every tap is (0, 0) and the reader must allow one sample past it.
void BuildBilinearTaps(int64_t first, int64_t step, int32_t count, int32_t sourceCount,
                       int32_t* index, uint16_t* weight);

// The 16.16 position of the first of |outputCount| samples spread evenly over
// the span [start, start + length) of the source (both 16.16, in source
// samples, where sample k covers [k, k + 1)), and the step between them.
struct TapLine {
  int64_t first;
  int64_t step;
};
TapLine SpreadOver(int64_t start, int64_t length, int32_t outputCount);

// Mixes two bytes: weight 0 gives |a|, 256 gives |b|. One multiply; the sum
// is never negative.
inline uint8_t Mix(int32_t a, int32_t b, int32_t weight) {
  return static_cast<uint8_t>(((a << 8) + (b - a) * weight + 128) >> 8);
}

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_BILINEARTAPS_H_
