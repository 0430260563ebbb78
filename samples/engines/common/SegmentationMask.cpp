#include "samples/engines/common/SegmentationMask.h"

#include <algorithm>
#include <cmath>

#include "samples/engines/common/BilinearTaps.h"
#include "samples/engines/common/Upsample.h"

namespace vxa::samples {
namespace {

// Below this a cell is background outright: the guided filter then only
// works around the person, not over a frame of near-zero noise.
constexpr float kNoPerson = 0.02f;

}  // namespace

void SegmentationMask::Configure(int32_t width, int32_t height, int32_t cell) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  cell_ = std::max(cell, 1);
  columns_ = ReducedCount(width_, cell_);
  rows_ = ReducedCount(height_, cell_);
  const size_t cells = static_cast<size_t>(columns_) * rows_;
  fresh_.assign(cells, 0.0f);
  steadied_.assign(cells, 0.0f);
  cells_.assign(cells, 0);
  columnIndex_.assign(static_cast<size_t>(columns_), 0);
  columnWeight_.assign(static_cast<size_t>(columns_), 0);
  rowIndex_.assign(static_cast<size_t>(rows_), 0);
  rowWeight_.assign(static_cast<size_t>(rows_), 0);
  // A small window and a low threshold: the model's edge is sharp already,
  // and a wider filter measurably blurred it.
  guided_.Configure(columns_, rows_, 2, 0.001f);
  hasLast_ = false;
}

void SegmentationMask::Resample(const PersonProbabilities& person) {
  // Cell c's centre sits at (c + 0.5) cell pixels; the model's sample k at
  // (k + 0.5) width / columns.
  auto taps = [](int32_t cells, int32_t cell, int32_t side, int32_t samples, int32_t* index,
                 uint16_t* weight) {
    const double scale = static_cast<double>(samples) / side;
    const auto first = static_cast<int64_t>(std::llround((0.5 * cell * scale - 0.5) * 65536));
    const auto step = static_cast<int64_t>(std::llround(cell * scale * 65536));
    BuildBilinearTaps(first, step, cells, samples, index, weight);
  };
  taps(columns_, cell_, width_, person.columns, columnIndex_.data(), columnWeight_.data());
  taps(rows_, cell_, height_, person.rows, rowIndex_.data(), rowWeight_.data());
  const bool wide = person.columns >= 2;
  const bool tall = person.rows >= 2;
  for (int32_t r = 0; r < rows_; ++r) {
    const float* upper = person.values + static_cast<int64_t>(rowIndex_[r]) * person.columns;
    const float* lower = tall ? upper + person.columns : upper;
    const float down = static_cast<float>(rowWeight_[r]) * (1.0f / 256);
    float* out = fresh_.data() + static_cast<int64_t>(r) * columns_;
    for (int32_t c = 0; c < columns_; ++c) {
      const int32_t x = columnIndex_[c];
      const int32_t next = wide ? x + 1 : x;
      const float across = static_cast<float>(columnWeight_[c]) * (1.0f / 256);
      const float top = upper[x] + (upper[next] - upper[x]) * across;
      const float bottom = lower[x] + (lower[next] - lower[x]) * across;
      out[c] = std::clamp(top + (bottom - top) * down, 0.0f, 1.0f);
    }
  }
}

void SegmentationMask::Update(const PersonProbabilities& person, const uint8_t* guide,
                              int32_t guideStride) {
  if (columns_ == 0 || person.values == nullptr || person.columns <= 0 || person.rows <= 0) return;
  Resample(person);
  for (size_t i = 0; i < fresh_.size(); ++i) {
    const float now = fresh_[i];
    float next = now;
    if (hasLast_) {
      // Kept in proportion to how well the two agree: nothing of the last
      // mask where they differ by kAgreement or more.
      const float last = steadied_[i];
      const float agreement = std::max(0.0f, 1.0f - std::fabs(now - last) / kAgreement);
      next = now + (last - now) * kSteadiness * agreement;
    }
    steadied_[i] = next;
    // Never negative: adding a half rounds to nearest, without a libm call.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    cells_[i] = next < kNoPerson ? 0 : static_cast<uint8_t>(next * 255.0f + 0.5f);
  }
  hasLast_ = true;
  if (guide != nullptr) guided_.Refine(guide, guideStride, cells_.data());
}

}  // namespace vxa::samples
