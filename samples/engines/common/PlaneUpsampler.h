// Bilinear upsampling of a small plane, one output row at a time, into
// interleaved output (every |outStep|-th byte).
#ifndef VXA_SAMPLES_ENGINES_COMMON_PLANEUPSAMPLER_H_
#define VXA_SAMPLES_ENGINES_COMMON_PLANEUPSAMPLER_H_

#include <cstdint>
#include <vector>

namespace vxa::samples {

class PlaneUpsampler {
 public:
  // A plane of ceil(outSamples / factorX) x ceil(outRows / factorY) samples,
  // each covering factorX x factorY output samples. Allocates.
  void Configure(int32_t outSamples, int32_t outRows, int32_t factorX, int32_t factorY);

  int32_t lowSamples() const { return lowSamples_; }
  int32_t lowRows() const { return lowRows_; }

  // The two plane rows output row |row| reads, and the weight of the second.
  void RowsFor(int32_t row, int32_t* upper, int32_t* lower, uint32_t* weight) const;

  // Writes output row |row| of |plane| to out[0], out[outStep], ...
  void Row(const uint8_t* plane, int32_t stride, int32_t row, uint8_t* out, int32_t outStep);

 private:
  std::vector<int32_t> index_;
  std::vector<uint16_t> weight_;
  std::vector<uint8_t> mixed_;
  int64_t firstRow_ = 0;
  int64_t rowStep_ = 0;
  int32_t outSamples_ = 0;
  int32_t lowSamples_ = 0;
  int32_t lowRows_ = 0;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_PLANEUPSAMPLER_H_
