#include "samples/engines/common/PersonMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "samples/engines/common/Upsample.h"

namespace vxa::samples {
namespace {

constexpr float kFeather = 6.0f;  // Pixels over which the edge fades.

// Signed distance from (x, y) to a box with rounded corners (negative inside).
float RoundedBoxDistance(float x, float y, float centreX, float centreY, float halfWidth,
                         float halfHeight, float radius) {
  float qx = std::fabs(x - centreX) - halfWidth + radius;
  float qy = std::fabs(y - centreY) - halfHeight + radius;
  float ox = std::max(qx, 0.0f);
  float oy = std::max(qy, 0.0f);
  float outside = std::sqrt(ox * ox + oy * oy);
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

void PersonMask::Configure(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = ReducedCount(width_, kCell);
  rows_ = ReducedCount(height_, kCell);
  cells_.assign(static_cast<size_t>(columns_) * rows_, 0);
  eased_.assign(cells_.size(), 0);
  guided_.Configure(columns_, rows_);
  lastCount_ = 0;
  framesWithoutFaces_ = kHoldFrames + kFadeFrames;
  summaries_.assign(static_cast<size_t>(rows_), CellRowSummary{0, 0, 0, -1});
  mixedCells_.assign(static_cast<size_t>(columns_), 0);
}

void PersonMask::Draw(const PixelRect* faces, uint32_t count) {
  std::fill(cells_.begin(), cells_.end(), uint8_t{0});
  for (uint32_t i = 0; i < count; ++i) DrawOne(faces[i]);
  Summarise();
}

void PersonMask::Update(const PixelRect* faces, uint32_t count, const uint8_t* guide,
                        int32_t guideStride) {
  uint32_t usable = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const PixelRect& face = faces[i];
    usable += face.right >= face.left && face.bottom >= face.top && face.right >= 0 &&
              face.bottom >= 0 && face.left < width_ && face.top < height_;
  }
  if (usable > 0) {
    lastCount_ = std::min<uint32_t>(count, 10);
    std::copy(faces, faces + lastCount_, lastFaces_);
    framesWithoutFaces_ = 0;
  } else if (framesWithoutFaces_ < kHoldFrames + kFadeFrames) {
    ++framesWithoutFaces_;
  }
  // The detector misses faces now and then: the person stays where they
  // were for a while before the mask lets them go.
  const bool holding = framesWithoutFaces_ <= kHoldFrames;
  const uint32_t drawn = holding ? lastCount_ : 0;
  std::fill(cells_.begin(), cells_.end(), uint8_t{0});
  for (uint32_t i = 0; i < drawn; ++i) DrawOne(lastFaces_[i]);
  if (guide != nullptr && drawn > 0) guided_.Refine(guide, guideStride, cells_.data());

  // Eased over time: a growing mask at once (a moving person is never cut),
  // a shrinking one slowly (no flicker at an edge the detector wobbles); after
  // the hold, a fade over about kFadeFrames.
  const int32_t fall = holding ? 96 : 256 / kFadeFrames;
  const int32_t leastFall = holding ? 1 : 255 / kFadeFrames + 1;
  for (size_t i = 0; i < cells_.size(); ++i) {
    const int32_t target = cells_[i];
    const int32_t last = eased_[i];
    const int32_t next =
        target >= last ? target
                       : std::max(target, last - std::max((last - target) * fall / 256, leastFall));
    eased_[i] = static_cast<uint8_t>(next);
  }
  std::copy(eased_.begin(), eased_.end(), cells_.begin());
  for (uint32_t i = 0; i < drawn; ++i) FillFace(lastFaces_[i]);
  Summarise();
}

void PersonMask::Set(const uint8_t* cells) {
  std::copy(cells, cells + cells_.size(), cells_.begin());
  Summarise();
}

void PersonMask::FillFace(const PixelRect& face) {
  if (face.right < face.left || face.bottom < face.top) return;
  // Every cell a face pixel is read from (the row upsampling mixes the two
  // nearest cells), so the face itself is never blended, whatever the
  // refinement or the easing did.
  auto cell = [](int32_t pixel) {
    return static_cast<int64_t>(std::floor(static_cast<float>(pixel) / static_cast<float>(kCell)));
  };
  const int64_t firstColumn = std::max<int64_t>(cell(face.left) - 1, 0);
  const int64_t lastColumn = std::min<int64_t>(cell(face.right) + 1, columns_ - 1);
  const int64_t firstRow = std::max<int64_t>(cell(face.top) - 1, 0);
  const int64_t lastRow = std::min<int64_t>(cell(face.bottom) + 1, rows_ - 1);
  for (int64_t r = firstRow; r <= lastRow; ++r) {
    for (int64_t c = firstColumn; c <= lastColumn; ++c) cells_[r * columns_ + c] = 255;
  }
}

void PersonMask::Summarise() {
  for (int32_t r = 0; r < rows_; ++r) {
    const uint8_t* row = cells_.data() + static_cast<int64_t>(r) * columns_;
    CellRowSummary summary{255, 0, columns_, -1};
    for (int32_t c = 0; c < columns_; ++c) {
      summary.least = std::min(summary.least, row[c]);
      summary.greatest = std::max(summary.greatest, row[c]);
      if (row[c] != 0) {
        summary.firstSet = std::min(summary.firstSet, c);
        summary.lastSet = c;
      }
    }
    summaries_[r] = summary;
  }
}

void PersonMask::DrawOne(const PixelRect& face) {
  if (face.right < face.left || face.bottom < face.top || width_ == 0 || height_ == 0) return;
  const auto faceWidth = static_cast<float>(face.right - face.left + 1);
  const auto faceHeight = static_cast<float>(face.bottom - face.top + 1);
  const float centreX = static_cast<float>(face.left + face.right + 1) / 2;
  const float centreY = static_cast<float>(face.top + face.bottom + 1) / 2;

  // Head: a rounded box around the face and the hair above it. The room
  // left at the sides keeps the face rectangle's corners fully inside once
  // the soft edge and the cell sampling have spread the edge: with corner
  // radius r that needs about 0.3 r + 6.5 pixels.
  const float radius = 0.45f * std::min(faceWidth, faceHeight);
  // Beyond that, room for a head that turns or moves before the detector's
  // box follows it.
  const float pad = 0.3f * radius + 7.0f + 0.15f * faceWidth;
  const float hair = 0.15f * faceHeight;
  const float headHalfWidth = faceWidth / 2 + pad;
  const float headHalfHeight = faceHeight / 2 + pad + hair / 2;
  const float headCentreY = centreY - hair / 2;
  const float headRadius = radius;
  // Neck and shoulders: a broad box from below the chin down past the
  // bottom of the frame, its top corners rounded into shoulders.
  const float neckHalfWidth = 0.3f * faceWidth;
  const float shoulderTop = static_cast<float>(face.bottom) + 0.25f * faceHeight;
  const float shoulderHalfWidth = 1.5f * faceWidth;
  const float shoulderRadius = 0.8f * faceWidth;
  const float bodyBottom = static_cast<float>(height_) + 2 * shoulderRadius + faceHeight;
  const float bodyCentreY = (shoulderTop + bodyBottom) / 2;
  const float bodyHalfHeight = (bodyBottom - shoulderTop) / 2;

  const float reach = std::max(headHalfWidth, shoulderHalfWidth) + kFeather;
  const int32_t columns = columns_;
  const int32_t rows = rows_;
  auto toCell = [](float pixels) { return static_cast<int64_t>(std::floor(pixels / kCell)); };
  int32_t firstColumn =
      static_cast<int32_t>(std::clamp<int64_t>(toCell(centreX - reach), 0, columns));
  int32_t lastColumn =
      static_cast<int32_t>(std::clamp<int64_t>(toCell(centreX + reach) + 1, 0, columns));
  int32_t firstRow = static_cast<int32_t>(
      std::clamp<int64_t>(toCell(headCentreY - headHalfHeight - kFeather), 0, rows));

  // Every part is centred on the face across, so along a cell row the person
  // is one run of full cells with a fading edge each side: work inwards from
  // both ends to the full run and fill it.
  for (int32_t r = firstRow; r < rows; ++r) {
    const float y = (static_cast<float>(r) + 0.5f) * kCell;
    const bool besideNeck = y >= centreY && y <= shoulderTop + shoulderRadius;
    auto coverage = [&](int32_t c) {
      const float x = (static_cast<float>(c) + 0.5f) * kCell;
      float head =
          RoundedBoxDistance(x, y, centreX, headCentreY, headHalfWidth, headHalfHeight, headRadius);
      float neck = besideNeck ? std::fabs(x - centreX) - neckHalfWidth : 1e9f;
      float body = RoundedBoxDistance(x, y, centreX, bodyCentreY, shoulderHalfWidth, bodyHalfHeight,
                                      shoulderRadius);
      float alpha = std::clamp(0.5f - std::min({head, neck, body}) / kFeather, 0.0f, 1.0f);
      // Never negative: adding a half rounds to nearest, without a libm call.
      // NOLINTNEXTLINE(bugprone-incorrect-roundings)
      return static_cast<uint8_t>(alpha * 255.0f + 0.5f);
    };
    uint8_t* cells = cells_.data() + static_cast<int64_t>(r) * columns;
    int32_t left = firstColumn;
    for (; left < lastColumn; ++left) {
      uint8_t value = coverage(left);
      if (value == 255) break;
      cells[left] = std::max(cells[left], value);
    }
    if (left == lastColumn) continue;
    int32_t right = lastColumn - 1;
    for (; right > left; --right) {
      uint8_t value = coverage(right);
      if (value == 255) break;
      cells[right] = std::max(cells[right], value);
    }
    std::memset(cells + left, 255, static_cast<size_t>(right - left) + 1);
  }
}

RowCoverage PersonMask::Row(int32_t y, uint8_t* out, PixelSpan* span) {
  RowMix mix = RowMixFor(y, kCell, rows_);
  const CellRowSummary& upper = summaries_[mix.upper];
  const CellRowSummary& lower = summaries_[mix.lower];
  if (upper.greatest == 0 && lower.greatest == 0) return RowCoverage::kBackground;
  if (upper.least == 255 && lower.least == 255) return RowCoverage::kPerson;

  // Only the cells that are set, and one on each side to fade into.
  int32_t first = std::max(std::min(upper.firstSet, lower.firstSet) - 1, 0);
  int32_t last = std::min(std::max(upper.lastSet, lower.lastSet) + 1, columns_ - 1);
  const uint8_t* a = cells_.data() + static_cast<int64_t>(mix.upper) * columns_;
  const uint8_t* b = cells_.data() + static_cast<int64_t>(mix.lower) * columns_;
  int32_t mixFirst = std::max(first - 1, 0);
  int32_t mixLast = std::min(last + 1, columns_ - 1);
  MixRows(a + mixFirst, b + mixFirst, mix.weight, mixLast - mixFirst + 1,
          mixedCells_.data() + mixFirst);
  // Pixels whose centre lies between the centres of cells first and last,
  // widened to whole pixel pairs for the chroma of NV12 and YUY2.
  span->begin = first == 0 ? 0 : std::min(first * kCell + kCell / 2, width_);
  span->end = last == columns_ - 1 ? width_ : std::min(last * kCell + kCell / 2, width_);
  span->begin &= ~1;
  span->end = std::min((span->end + 1) & ~1, width_);
  ExpandRow(mixedCells_.data(), columns_, kCell, span->begin, span->end - span->begin,
            out + span->begin, 1);
  return RowCoverage::kPartial;
}

}  // namespace vxa::samples
