// What counts as a change that brings the full search forward: a block of
// new content away from the faces followed, in any layout the finder reads;
// not noise, not what lies in a followed face's square, not a first frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/faces/PictureChange.h"

namespace vxa::faces {
namespace {

constexpr uint32_t kWidth = 320, kHeight = 240;

// A grey frame in |layout| (RGB or a luma plane) with a square block of
// |blockLevel| at (x, y), |side| pixels across (0: none).
struct Frame {
  std::vector<uint8_t> bytes;
  PictureLayout layout;

  Frame(PictureLayout frameLayout, int level, uint32_t x, uint32_t y, uint32_t side, int blockLevel)
      : layout(frameLayout) {
    const uint32_t channels = layout == PictureLayout::kRgb ? 3 : 1;
    bytes.assign(static_cast<size_t>(kWidth) * kHeight * channels, static_cast<uint8_t>(level));
    for (uint32_t row = y; row < y + side && row < kHeight; ++row) {
      for (uint32_t column = x; column < x + side && column < kWidth; ++column) {
        for (uint32_t c = 0; c < channels; ++c) {
          bytes[(static_cast<size_t>(row) * kWidth + column) * channels + c] =
              static_cast<uint8_t>(blockLevel);
        }
      }
    }
  }
  [[nodiscard]] FacePicture Picture() const {
    return layout == PictureLayout::kRgb
               ? FacePicture::Rgb(bytes.data(), size_t{kWidth} * 3, kWidth, kHeight)
               : FacePicture::Nv12(bytes.data(), kWidth, nullptr, kWidth, kWidth, kHeight);
  }
};

struct ChangeCase {
  const char* name;
  PictureLayout layout;
  int blockLevel;  // On a frame of 100 after one of 100 everywhere.
  std::vector<Square> squares;
  bool changed;
};

class PictureChangeCases : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PictureChangeCases, CountsNewContentOutsideTheSquares) {
  const ChangeCase& c = GetParam();
  PictureChange change;
  const Frame before(c.layout, 100, 0, 0, 0, 0);
  const Frame after(c.layout, 100, 200, 150, 60, c.blockLevel);
  change.Take(before.Picture());
  change.Take(after.Picture());
  EXPECT_EQ(change.ChangedOutside(c.squares) > 0, c.changed);
  if (c.changed) {
    // The block covers some 6 x 6 cells of 5 pixels.
    EXPECT_GE(change.ChangedOutside(c.squares), 25u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureChangeCases,
    ::testing::Values(
        ChangeCase{"BrightBlockNv12", PictureLayout::kNv12, 220, {}, true},
        ChangeCase{"DarkBlockRgb", PictureLayout::kRgb, 20, {}, true},
        ChangeCase{"NoiseIsNoChange", PictureLayout::kNv12, 100 + kChangedLevel, {}, false},
        ChangeCase{"InAFollowedSquare", PictureLayout::kNv12, 220, {{180, 130, 100}}, false},
        ChangeCase{"SquareElsewhere", PictureLayout::kRgb, 220, {{0, 0, 100}}, true}),
    [](const ::testing::TestParamInfo<ChangeCase>& tried) { return tried.param.name; });

TEST(PictureChangeTest, AFirstFrameOrANewSizeIsComparedWithNothing) {
  PictureChange change;
  const Frame bright(PictureLayout::kNv12, 220, 0, 0, 0, 0);
  change.Take(bright.Picture());
  EXPECT_EQ(change.ChangedOutside({}), 0u);

  std::vector<uint8_t> small(static_cast<size_t>(160) * 120, 20);
  change.Take(FacePicture::Nv12(small.data(), 160, nullptr, 160, 160, 120));
  EXPECT_EQ(change.ChangedOutside({}), 0u);

  change.Reset();
  change.Take(FacePicture::Nv12(small.data(), 160, nullptr, 160, 160, 120));
  EXPECT_EQ(change.ChangedOutside({}), 0u);
}

}  // namespace
}  // namespace vxa::faces
