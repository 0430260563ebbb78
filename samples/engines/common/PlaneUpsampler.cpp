/*
 * Stretches a small plane in two passes, down first and across second. Configure works out the
 * across taps once and keeps only a start and a step for the rows, in 1/65536 of a plane row. Row
 * then asks RowsFor for its two plane rows, blends them into mixed_, and reads that buffer through
 * index_ and weight_. As mixed_ is shared scratch, calls to Row on one object must not overlap.
 */
#include "samples/engines/common/PlaneUpsampler.h"

#include <algorithm>

#include "samples/engines/common/BilinearTaps.h"

namespace vxa::samples {

void PlaneUpsampler::Configure(int32_t outSamples, int32_t outRows, int32_t factorX,
                               int32_t factorY) {
  outSamples_ = std::max(outSamples, 0);
  lowSamples_ = std::max((outSamples_ + factorX - 1) / factorX, 1);
  lowRows_ = std::max((outRows + factorY - 1) / factorY, 1);
  index_.assign(static_cast<size_t>(outSamples_), 0);
  weight_.assign(static_cast<size_t>(outSamples_), 0);
  mixed_.assign(static_cast<size_t>(lowSamples_) + 1, 0);
  // Uses the exact extent, not the rounded-up sample count: 5 outputs at factor 2 span 2.5 of the
  // 3 plane samples, so the scale stays exactly 2.
  TapLine columns = SpreadOver(0, (static_cast<int64_t>(outSamples_) << 16) / factorX, outSamples_);
  BuildBilinearTaps(columns.first, columns.step, outSamples_, lowSamples_, index_.data(),
                    weight_.data());
  TapLine rows = SpreadOver(0, (static_cast<int64_t>(std::max(outRows, 1)) << 16) / factorY,
                            std::max(outRows, 1));
  firstRow_ = rows.first;
  rowStep_ = rows.step;
}

void PlaneUpsampler::RowsFor(int32_t row, int32_t* upper, int32_t* lower, uint32_t* weight) const {
  // The clamp repeats the edge rows. At the last row the weight is 0 and both rows are the same,
  // so nothing past the plane is read.
  int64_t position =
      std::clamp<int64_t>(firstRow_ + row * rowStep_, 0, static_cast<int64_t>(lowRows_ - 1) << 16);
  *upper = static_cast<int32_t>(position >> 16);
  *lower = std::min(*upper + 1, lowRows_ - 1);
  *weight = static_cast<uint32_t>((position >> 8) & 0xFF);
}

void PlaneUpsampler::Row(const uint8_t* plane, int32_t stride, int32_t row, uint8_t* out,
                         int32_t outStep) {
  int32_t upper, lower;
  uint32_t rowWeight;
  RowsFor(row, &upper, &lower, &rowWeight);
  const uint8_t* a = plane + static_cast<int64_t>(upper) * stride;
  const uint8_t* b = plane + static_cast<int64_t>(lower) * stride;
  uint8_t* mixed = mixed_.data();
  for (int32_t i = 0; i < lowSamples_; ++i) mixed[i] = Mix(a[i], b[i], rowWeight);
  mixed[lowSamples_] = mixed[lowSamples_ - 1];  // Second tap of a one-sample plane.
  for (int32_t i = 0; i < outSamples_; ++i) {
    const uint8_t* taps = mixed + index_[i];
    out[static_cast<int64_t>(i) * outStep] = Mix(taps[0], taps[1], weight_[i]);
  }
}

}  // namespace vxa::samples
