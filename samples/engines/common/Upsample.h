// Linear upsampling of small planes by a whole factor, for the background
// blur and the person mask. Sample centres line up: output sample i reads
// the small plane at (i + 0.5) / factor - 0.5.
#ifndef VXA_SAMPLES_ENGINES_COMMON_UPSAMPLE_H_
#define VXA_SAMPLES_ENGINES_COMMON_UPSAMPLE_H_

#include <array>
#include <cstdint>
#include <vector>

namespace vxa::samples {

// Samples needed across to upsample |outCount| by |factor|.
inline int32_t ReducedCount(int32_t outCount, int32_t factor) {
  return outCount <= 0 ? 1 : (outCount + factor - 1) / factor;
}

// The two small-plane rows output row |row| mixes, and the weight (of 256)
// of the lower one.
struct RowMix {
  int32_t upper;
  int32_t lower;
  uint32_t weight;
};
RowMix RowMixFor(int32_t row, int32_t factor, int32_t lowRows);

// Writes output samples [first, first + count) of a row upsampled by
// |factor| (which divides 256) from |lowCount| samples low[0], low[inStep],
// ... to out[0], out[outStep], ...
void ExpandRow(const uint8_t* low, int32_t lowCount, int32_t factor, int32_t first, int32_t count,
               uint8_t* out, int32_t outStep, int32_t inStep = 1);

// out[i] = a[i] * (256 - weight) / 256 + b[i] * weight / 256, rounded.
void MixRows(const uint8_t* a, const uint8_t* b, uint32_t weight, int32_t bytes, uint8_t* out);

// The last two upsampled rows, so each small-plane row is expanded across
// once per frame and output rows only mix two expanded rows.
class ExpandedRowPair {
 public:
  void Configure(int32_t rowBytes);  // Allocates.
  void Forget() { held_[0] = held_[1] = -1; }

  // Makes rows |upper| and |lower| available, expanding with
  // fill(lowRow, out) those not held, and writes output row |mix| to |out|.
  template <typename Fill>
  void Put(const RowMix& mix, Fill fill, uint8_t* out) {
    if (held_[1] == mix.upper) Swap();
    if (held_[0] != mix.upper) {
      fill(mix.upper, rows_[0].data());
      held_[0] = mix.upper;
    }
    if (mix.weight == 0 || mix.lower == mix.upper) {
      Copy(rows_[0].data(), out);
      return;
    }
    if (held_[1] != mix.lower) {
      fill(mix.lower, rows_[1].data());
      held_[1] = mix.lower;
    }
    MixRows(rows_[0].data(), rows_[1].data(), mix.weight, rowBytes_, out);
  }

 private:
  void Swap();
  void Copy(const uint8_t* row, uint8_t* out) const;

  std::array<std::vector<uint8_t>, 2> rows_;
  int32_t held_[2] = {-1, -1};
  int32_t rowBytes_ = 0;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_UPSAMPLE_H_
