/*
 * Reduces each frame to a grid of mean luma values and counts the cells that moved since the frame
 * before, leaving out those under given squares. Take fills the grid and keeps the last one;
 * ChangedOutside compares the two, so it speaks of the latest Take. The grid's shape follows from
 * the frame size, and comparable_ says whether both grids have the same one.
 */
#include "toolkit/faces/PictureChange.h"

#include <algorithm>
#include <cstdlib>

namespace vxa::faces {
namespace {

// Samples a cell's mean is taken over, on each axis.
constexpr uint32_t kSamplesAcross = 4;

// The RGB weights add up to 256, so the shift by 8 maps white to 255. The other layouts rely on
// lumaStep, which Nv12 sets to 1 and Yuy2 to 2.
int LumaAt(const FacePicture& picture, uint32_t x, uint32_t y) {
  const uint8_t* row = picture.data + static_cast<size_t>(y) * picture.stride;
  if (picture.layout == PictureLayout::kRgb) {
    const uint8_t* rgb = row + static_cast<size_t>(x) * 3;
    return (77 * rgb[0] + 150 * rgb[1] + 29 * rgb[2]) >> 8;
  }
  return row[static_cast<size_t>(x) * static_cast<size_t>(picture.lumaStep)];
}

}  // namespace

// The zero size makes the next real frame count as a change of size, hence not comparable.
void PictureChange::Reset() {
  comparable_ = false;
  width_ = height_ = 0;
}

void PictureChange::Take(const FacePicture& picture) {
  const bool sameSize = picture.width == width_ && picture.height == height_;
  width_ = picture.width;
  height_ = picture.height;
  if (width_ == 0 || height_ == 0) {
    comparable_ = false;
    return;
  }
  // Rounded up, so there are at most 64 columns: 1280x720 gives cells of 20 in 64 columns and 36
  // rows, a width of 1000 cells of 16 in 63 columns.
  cellSide_ = std::max<uint32_t>(1, (width_ + kChangeColumns - 1) / kChangeColumns);
  rows_ = (height_ + cellSide_ - 1) / cellSide_;
  const uint32_t columns = (width_ + cellSide_ - 1) / cellSide_;
  // Swapping keeps both buffers' storage; the older grid now in current_ is overwritten in full
  // below.
  previous_.swap(current_);
  current_.resize(static_cast<size_t>(columns) * rows_);
  comparable_ = sameSize && previous_.size() == current_.size();
  for (uint32_t row = 0; row < rows_; ++row) {
    for (uint32_t column = 0; column < columns; ++column) {
      int sum = 0;
      for (uint32_t sy = 0; sy < kSamplesAcross; ++sy) {
        // Samples sit at the middle of four equal parts: offsets 2, 7, 12 and 17 in a cell of 20.
        // The last cells may reach past the frame, where the edge sample is repeated.
        const uint32_t y = std::min(
            height_ - 1, row * cellSide_ + (2 * sy + 1) * cellSide_ / (2 * kSamplesAcross));
        for (uint32_t sx = 0; sx < kSamplesAcross; ++sx) {
          const uint32_t x = std::min(
              width_ - 1, column * cellSide_ + (2 * sx + 1) * cellSide_ / (2 * kSamplesAcross));
          sum += LumaAt(picture, x, y);
        }
      }
      current_[static_cast<size_t>(row) * columns + column] =
          static_cast<uint8_t>(sum / static_cast<int>(kSamplesAcross * kSamplesAcross));
    }
  }
}

size_t PictureChange::ChangedOutside(const std::vector<Square>& squares) const {
  if (!comparable_) return 0;
  const uint32_t columns = (width_ + cellSide_ - 1) / cellSide_;
  size_t changed = 0;
  for (uint32_t row = 0; row < rows_; ++row) {
    const float y = (static_cast<float>(row) + 0.5f) * static_cast<float>(cellSide_);
    for (uint32_t column = 0; column < columns; ++column) {
      const size_t cell = static_cast<size_t>(row) * columns + column;
      if (std::abs(current_[cell] - previous_[cell]) <= kChangedLevel) continue;
      const float x = (static_cast<float>(column) + 0.5f) * static_cast<float>(cellSide_);
      const bool watched = std::any_of(squares.begin(), squares.end(), [&](const Square& square) {
        return x >= square.left && x < square.left + square.side && y >= square.top &&
               y < square.top + square.side;
      });
      changed += !watched;
    }
  }
  return changed;
}

}  // namespace vxa::faces
