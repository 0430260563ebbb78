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
  rowScratch_.assign(static_cast<size_t>(std::max(columns_, rows_)) + 2 * radius_ + 1, 0.0f);
}

void GuidedMask::BoxMean(const float* in, float* out) {
  const int32_t r = radius_;
  const float scale = 1.0f / static_cast<float>((2 * r + 1) * (2 * r + 1));
  // Across each row with a running sum into |out|, edges repeated.
  for (int32_t y = 0; y < rows_; ++y) {
    const float* row = in + static_cast<int64_t>(y) * columns_;
    float* target = out + static_cast<int64_t>(y) * columns_;
    float sum = row[0] * static_cast<float>(r + 1);
    for (int32_t k = 1; k <= r; ++k) sum += row[std::min(k, columns_ - 1)];
    for (int32_t x = 0; x < columns_; ++x) {
      target[x] = sum;
      sum += row[std::min(x + r + 1, columns_ - 1)] - row[std::max(x - r, 0)];
    }
  }
  // Then down each column, through one column of scratch.
  float* column = rowScratch_.data();
  for (int32_t x = 0; x < columns_; ++x) {
    for (int32_t y = 0; y < rows_; ++y) column[y] = out[static_cast<int64_t>(y) * columns_ + x];
    float sum = column[0] * static_cast<float>(r + 1);
    for (int32_t k = 1; k <= r; ++k) sum += column[std::min(k, rows_ - 1)];
    for (int32_t y = 0; y < rows_; ++y) {
      out[static_cast<int64_t>(y) * columns_ + x] = sum * scale;
      sum += column[std::min(y + r + 1, rows_ - 1)] - column[std::max(y - r, 0)];
    }
  }
}

void GuidedMask::Refine(const uint8_t* guide, int32_t guideStride, uint8_t* mask) {
  if (columns_ == 0 || rows_ == 0) return;
  const size_t samples = static_cast<size_t>(columns_) * rows_;
  bool any = false;
  for (size_t i = 0; i < samples; ++i) any |= mask[i] != 0;
  if (!any) return;  // No person: nothing to refine.
  for (int32_t y = 0; y < rows_; ++y) {
    const uint8_t* luma = guide + static_cast<int64_t>(y) * guideStride;
    const size_t at = static_cast<size_t>(y) * columns_;
    for (int32_t x = 0; x < columns_; ++x) {
      const float i = luma[x] * (1.0f / 255);
      const float p = mask[at + x] * (1.0f / 255);
      guide_[at + x] = i;
      mask_[at + x] = p;
      product_[at + x] = i * p;
      square_[at + x] = i * i;
    }
  }
  BoxMean(guide_.data(), meanGuide_.data());
  BoxMean(mask_.data(), meanMask_.data());
  BoxMean(product_.data(), meanProduct_.data());
  BoxMean(square_.data(), meanSquare_.data());
  // The local linear model q = a I + b; a and b reuse the product planes.
  float* a = product_.data();
  float* b = square_.data();
  for (size_t i = 0; i < samples; ++i) {
    const float variance = meanSquare_[i] - meanGuide_[i] * meanGuide_[i];
    const float covariance = meanProduct_[i] - meanGuide_[i] * meanMask_[i];
    a[i] = covariance / (variance + epsilon_);
    b[i] = meanMask_[i] - a[i] * meanGuide_[i];
  }
  BoxMean(a, meanProduct_.data());
  BoxMean(b, meanSquare_.data());
  for (size_t i = 0; i < samples; ++i) {
    // Near-certain values are made certain: a person blended at 98% is
    // a person with a faint veil of the backdrop over them.
    const float q = meanProduct_[i] * guide_[i] + meanSquare_[i];
    const float certain = q > 0.94f ? 1.0f : (q < 0.06f ? 0.0f : q);
    mask[i] = static_cast<uint8_t>(certain * 255.0f + 0.5f);
  }
}

}  // namespace vxa::samples
