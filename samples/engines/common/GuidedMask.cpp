#include "samples/engines/common/GuidedMask.h"

#include <algorithm>

namespace vxa::samples {

void GuidedMask::Configure(int32_t columns, int32_t rows, int32_t radius, float epsilon) {
  columns_ = std::max(columns, 0);
  rows_ = std::max(rows, 0);
  radius_ = std::max(radius, 1);
  epsilon_ = epsilon;
  const size_t samples = static_cast<size_t>(columns_) * rows_;
  for (std::vector<float>* plane : {&guide_, &mask_, &product_, &square_, &meanGuide_, &meanMask_,
                                    &meanProduct_, &meanSquare_}) {
    plane->assign(samples, 0.0f);
  }
  rowScratch_.assign(static_cast<size_t>(std::max(columns_, rows_)) + size_t{2} * radius_ + 1,
                     0.0f);
}

void GuidedMask::BoxMean(const float* in, int32_t columns, int32_t rows, float* out) {
  const int32_t r = radius_;
  const float scale = 1.0f / static_cast<float>((2 * r + 1) * (2 * r + 1));
  // Across each row with a running sum into |out|, edges repeated.
  for (int32_t y = 0; y < rows; ++y) {
    const float* row = in + static_cast<int64_t>(y) * columns;
    float* target = out + static_cast<int64_t>(y) * columns;
    float sum = row[0] * static_cast<float>(r + 1);
    for (int32_t k = 1; k <= r; ++k) sum += row[std::min(k, columns - 1)];
    for (int32_t x = 0; x < columns; ++x) {
      target[x] = sum;
      sum += row[std::min(x + r + 1, columns - 1)] - row[std::max(x - r, 0)];
    }
  }
  // Then down each column, through one column of scratch.
  float* column = rowScratch_.data();
  for (int32_t x = 0; x < columns; ++x) {
    for (int32_t y = 0; y < rows; ++y) column[y] = out[static_cast<int64_t>(y) * columns + x];
    float sum = column[0] * static_cast<float>(r + 1);
    for (int32_t k = 1; k <= r; ++k) sum += column[std::min(k, rows - 1)];
    for (int32_t y = 0; y < rows; ++y) {
      out[static_cast<int64_t>(y) * columns + x] = sum * scale;
      sum += column[std::min(y + r + 1, rows - 1)] - column[std::max(y - r, 0)];
    }
  }
}

void GuidedMask::Refine(const uint8_t* guide, int32_t guideStride, uint8_t* mask) {
  if (columns_ == 0 || rows_ == 0) return;
  // Only the part of the grid the person can reach: the mask's set cells and
  // two filter radii around them (the result is 0 beyond).
  int32_t left = columns_, top = rows_, right = -1, bottom = -1;
  for (int32_t y = 0; y < rows_; ++y) {
    const uint8_t* row = mask + static_cast<int64_t>(y) * columns_;
    for (int32_t x = 0; x < columns_; ++x) {
      if (row[x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return;  // No person: nothing to refine.
  const int32_t reach = 2 * radius_ + 1;
  left = std::max(left - reach, 0);
  top = std::max(top - reach, 0);
  right = std::min(right + reach, columns_ - 1);
  bottom = std::min(bottom + reach, rows_ - 1);
  const int32_t columns = right - left + 1;
  const int32_t rows = bottom - top + 1;
  const size_t samples = static_cast<size_t>(columns) * rows;

  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* luma = guide + static_cast<int64_t>(top + y) * guideStride + left;
    const uint8_t* coarse = mask + static_cast<int64_t>(top + y) * columns_ + left;
    const size_t at = static_cast<size_t>(y) * columns;
    for (int32_t x = 0; x < columns; ++x) {
      const float i = static_cast<float>(luma[x]) * (1.0f / 255);
      const float p = static_cast<float>(coarse[x]) * (1.0f / 255);
      guide_[at + x] = i;
      mask_[at + x] = p;
      product_[at + x] = i * p;
      square_[at + x] = i * i;
    }
  }
  BoxMean(guide_.data(), columns, rows, meanGuide_.data());
  BoxMean(mask_.data(), columns, rows, meanMask_.data());
  BoxMean(product_.data(), columns, rows, meanProduct_.data());
  BoxMean(square_.data(), columns, rows, meanSquare_.data());
  // The local linear model q = a I + b; a and b reuse the product planes.
  float* a = product_.data();
  float* b = square_.data();
  for (size_t i = 0; i < samples; ++i) {
    const float variance = meanSquare_[i] - meanGuide_[i] * meanGuide_[i];
    const float covariance = meanProduct_[i] - meanGuide_[i] * meanMask_[i];
    a[i] = covariance / (variance + epsilon_);
    b[i] = meanMask_[i] - a[i] * meanGuide_[i];
  }
  BoxMean(a, columns, rows, meanProduct_.data());
  BoxMean(b, columns, rows, meanSquare_.data());
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* out = mask + static_cast<int64_t>(top + y) * columns_ + left;
    const size_t at = static_cast<size_t>(y) * columns;
    for (int32_t x = 0; x < columns; ++x) {
      // Near-certain values are made certain: a person blended at 98% is
      // a person with a faint veil of the backdrop over them.
      const float q = meanProduct_[at + x] * guide_[at + x] + meanSquare_[at + x];
      const float certain = q > 0.94f ? 1.0f : (q < 0.06f ? 0.0f : q);
      // Never negative: adding a half rounds to nearest, without a libm call.
      // NOLINTNEXTLINE(bugprone-incorrect-roundings)
      out[x] = static_cast<uint8_t>(certain * 255.0f + 0.5f);
    }
  }
}

}  // namespace vxa::samples
