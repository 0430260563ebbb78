#include "samples/engines/common/PersonMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vxa::samples {
namespace {

constexpr float kFeather = 6.0f;  // Pixels over which the edge fades.

// Signed distance from (x, y) to a box with rounded corners (negative inside).
float RoundedBoxDistance(float x, float y, float centreX, float centreY, float halfWidth,
                         float halfHeight, float radius) {
  float qx = std::fabs(x - centreX) - halfWidth + radius;
  float qy = std::fabs(y - centreY) - halfHeight + radius;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

void PersonMask::Configure(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  upsampler_.Configure(width_, height_, kCell, kCell);
  cells_.assign(static_cast<size_t>(upsampler_.lowSamples()) * upsampler_.lowRows(), 0);
  rowLow_.assign(static_cast<size_t>(upsampler_.lowRows()), 0);
  rowHigh_.assign(static_cast<size_t>(upsampler_.lowRows()), 0);
}

void PersonMask::Draw(const PixelRect* faces, uint32_t count) {
  std::fill(cells_.begin(), cells_.end(), uint8_t{0});
  for (uint32_t i = 0; i < count; ++i) DrawOne(faces[i]);
  const int32_t columns = upsampler_.lowSamples();
  for (int32_t r = 0; r < upsampler_.lowRows(); ++r) {
    const uint8_t* row = cells_.data() + static_cast<int64_t>(r) * columns;
    auto [low, high] = std::minmax_element(row, row + columns);
    rowLow_[r] = *low;
    rowHigh_[r] = *high;
  }
}

void PersonMask::DrawOne(const PixelRect& face) {
  if (face.right < face.left || face.bottom < face.top || width_ == 0 || height_ == 0) return;
  const float faceWidth = static_cast<float>(face.right) - face.left + 1;
  const float faceHeight = static_cast<float>(face.bottom) - face.top + 1;
  const float centreX = (static_cast<float>(face.left) + face.right + 1) / 2;
  const float centreY = (static_cast<float>(face.top) + face.bottom + 1) / 2;

  // Head: the face with room around it, deep enough that the whole face
  // rectangle stays fully inside after the soft edge and the cell sampling.
  const float pad = 0.2f * faceWidth + 2.5f * kCell;
  const float headHalfWidth = faceWidth / 2 + pad;
  const float headHalfHeight = faceHeight / 2 + pad;
  const float headRadius = 0.35f * faceWidth;
  // Neck and shoulders: a broad box from just below the chin down past the
  // bottom of the frame.
  const float neckHalfWidth = 0.35f * faceWidth;
  const float shoulderTop = face.bottom + 0.3f * faceHeight;
  const float shoulderHalfWidth = 1.3f * faceWidth;
  const float shoulderRadius = 0.6f * faceWidth;
  const float bodyBottom = static_cast<float>(height_) + 2 * shoulderRadius + faceHeight;
  const float bodyCentreY = (shoulderTop + bodyBottom) / 2;
  const float bodyHalfHeight = (bodyBottom - shoulderTop) / 2;

  const float reach = std::max(headHalfWidth, shoulderHalfWidth) + kFeather;
  int32_t columns = upsampler_.lowSamples();
  int32_t rows = upsampler_.lowRows();
  auto toCell = [](float pixels) { return static_cast<int64_t>(std::floor(pixels / kCell)); };
  int32_t firstColumn =
      static_cast<int32_t>(std::clamp<int64_t>(toCell(centreX - reach), 0, columns));
  int32_t lastColumn =
      static_cast<int32_t>(std::clamp<int64_t>(toCell(centreX + reach) + 1, 0, columns));
  int32_t firstRow = static_cast<int32_t>(
      std::clamp<int64_t>(toCell(centreY - headHalfHeight - kFeather), 0, rows));

  for (int32_t r = firstRow; r < rows; ++r) {
    float y = (r + 0.5f) * kCell;
    uint8_t* cells = cells_.data() + static_cast<int64_t>(r) * columns;
    for (int32_t c = firstColumn; c < lastColumn; ++c) {
      float x = (c + 0.5f) * kCell;
      float head =
          RoundedBoxDistance(x, y, centreX, centreY, headHalfWidth, headHalfHeight, headRadius);
      float neck = (y >= centreY && y <= shoulderTop + shoulderRadius)
                       ? std::fabs(x - centreX) - neckHalfWidth
                       : 1e9f;
      float body = RoundedBoxDistance(x, y, centreX, bodyCentreY, shoulderHalfWidth, bodyHalfHeight,
                                      shoulderRadius);
      float distance = std::min({head, neck, body});
      float alpha = std::clamp(0.5f - distance / kFeather, 0.0f, 1.0f);
      cells[c] = std::max(cells[c], static_cast<uint8_t>(alpha * 255.0f + 0.5f));
    }
  }
}

RowCoverage PersonMask::Row(int32_t y, uint8_t* out) {
  int32_t upper, lower;
  uint32_t weight;
  upsampler_.RowsFor(y, &upper, &lower, &weight);
  if (rowHigh_[upper] == 0 && rowHigh_[lower] == 0) return RowCoverage::kBackground;
  if (rowLow_[upper] == 255 && rowLow_[lower] == 255) return RowCoverage::kPerson;
  upsampler_.Row(cells_.data(), upsampler_.lowSamples(), y, out, 1);
  return RowCoverage::kPartial;
}

}  // namespace vxa::samples
