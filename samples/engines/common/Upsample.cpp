/*
 * Works in fixed point, 256 steps to one small-plane sample: an output index becomes a position
 * whose high bits pick the sample and whose low eight bits weigh the next one. ExpandRow widens a
 * row across, RowMixFor and MixRows blend two such rows down, and ExpandedRowPair keeps the
 * widened rows between calls.
 */
#include "samples/engines/common/Upsample.h"

#include <algorithm>
#include <cstring>

#include "samples/engines/common/BilinearTaps.h"

namespace vxa::samples {
namespace {

// Position of output sample |i| in the small plane, in 1/256 of a sample.
int32_t Position(int32_t i, int32_t factor) { return (2 * i + 1) * 128 / factor - 128; }

}  // namespace

// Needs |lowRows| of at least 1. With factor 4, row 5 lies at 11 * 32 - 128 = 224, so rows 0 and 1
// mix with weight 224; row 0 lies at -96 and is clamped to small row 0 alone.
RowMix RowMixFor(int32_t row, int32_t factor, int32_t lowRows) {
  int32_t position = std::clamp(Position(row, factor), 0, (lowRows - 1) * 256);
  int32_t upper = position >> 8;
  return RowMix{upper, std::min(upper + 1, lowRows - 1), static_cast<uint32_t>(position & 255)};
}

namespace {

// Output samples [first, end) one at a time.
void ExpandEach(const uint8_t* low, int32_t lowCount, int32_t factor, int32_t first, int32_t end,
                uint8_t* out, int32_t outStep, int32_t inStep) {
  const int32_t last = (lowCount - 1) * 256;
  // Adding the step matches Position only while |factor| divides 256; a factor of 3 would truncate
  // to 85 and drift.
  const int32_t step = 256 / factor;
  int32_t position = Position(first, factor);
  for (int32_t i = first; i < end; ++i, position += step) {
    int32_t clamped = std::clamp(position, 0, last);
    int32_t k = clamped >> 8;
    int32_t weight = clamped & 255;
    // Past the last centre the position is clamped to weight 0, and skipping the mix there avoids
    // reading one sample beyond the row.
    out[static_cast<int64_t>(i - first) * outStep] =
        weight == 0 ? low[static_cast<int64_t>(k) * inStep]
                    : Mix(low[static_cast<int64_t>(k) * inStep],
                          low[static_cast<int64_t>(k + 1) * inStep], weight);
  }
}

// Between the centres of small samples k and k + 1 lie output samples
// kFactor * k + kFactor / 2 onwards, kFactor of them, with fixed weights.
template <int32_t kFactor>
void ExpandBetweenCentres(const uint8_t* low, int32_t firstPair, int32_t pairs, uint8_t* out,
                          int32_t outStep, int32_t inStep) {
  constexpr int32_t kStep = 256 / kFactor;
  for (int32_t k = firstPair; k < firstPair + pairs; ++k) {
    int32_t a = low[static_cast<int64_t>(k) * inStep],
            b = low[static_cast<int64_t>(k + 1) * inStep];
    uint8_t* o = out + static_cast<int64_t>(k - firstPair) * kFactor * outStep;
    // For factor 4 the weights are 32, 96, 160 and 224; no clamping is needed between two centres.
    for (int32_t j = 0; j < kFactor; ++j)
      o[static_cast<int64_t>(j) * outStep] = Mix(a, b, kStep / 2 + j * kStep);
  }
}

}  // namespace

void ExpandRow(const uint8_t* low, int32_t lowCount, int32_t factor, int32_t first, int32_t count,
               uint8_t* out, int32_t outStep, int32_t inStep) {
  const int32_t end = first + count;
  if (factor != 2 && factor != 4) {
    ExpandEach(low, lowCount, factor, first, end, out, outStep, inStep);
    return;
  }
  // Whole runs between two centres in the middle, the rest one at a time.
  int32_t firstPair = std::max((first - factor / 2 + factor - 1) / factor, 0);
  // With factor 4, 4 small samples and outputs 0 to 15, pairs 0 to 2 cover outputs 2 to 13,
  // leaving two at each end.
  int32_t endPair = std::min((end - factor / 2) / factor, lowCount - 1);
  // A short span may hold no whole run: outputs 3 and 4 give firstPair 1 and endPair 0, and the
  // body would begin beyond the end.
  if (endPair <= firstPair) {
    ExpandEach(low, lowCount, factor, first, end, out, outStep, inStep);
    return;
  }
  int32_t bodyBegin = firstPair * factor + factor / 2;
  int32_t bodyEnd = endPair * factor + factor / 2;
  ExpandEach(low, lowCount, factor, first, bodyBegin, out, outStep, inStep);
  uint8_t* body = out + static_cast<int64_t>(bodyBegin - first) * outStep;
  if (factor == 4) {
    ExpandBetweenCentres<4>(low, firstPair, endPair - firstPair, body, outStep, inStep);
  } else {
    ExpandBetweenCentres<2>(low, firstPair, endPair - firstPair, body, outStep, inStep);
  }
  ExpandEach(low, lowCount, factor, bodyEnd, end,
             out + static_cast<int64_t>(bodyEnd - first) * outStep, outStep, inStep);
}

void MixRows(const uint8_t* a, const uint8_t* b, uint32_t weight, int32_t bytes, uint8_t* out) {
  // The two weights sum to 256, so the rounded result stays within a byte; |weight| must not
  // exceed 256.
  const uint32_t keep = 256 - weight;
  for (int32_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<uint8_t>((a[i] * keep + b[i] * weight + 128) >> 8);
  }
}

void ExpandedRowPair::Configure(int32_t rowBytes) {
  rowBytes_ = std::max(rowBytes, 0);
  for (auto& row : rows_) row.assign(static_cast<size_t>(rowBytes_), 0);
  Forget();
}

// Exchanges the buffers without copying pixels; the held row numbers must move with them, or Put
// would reuse the wrong row.
void ExpandedRowPair::Swap() {
  rows_[0].swap(rows_[1]);
  std::swap(held_[0], held_[1]);
}

void ExpandedRowPair::Copy(const uint8_t* row, uint8_t* out) const {
  std::memcpy(out, row, static_cast<size_t>(rowBytes_));
}

}  // namespace vxa::samples
