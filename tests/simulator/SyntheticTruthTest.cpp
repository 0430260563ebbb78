// The built-in clip's truth is its drawing: the figures' pixels are exactly
// where the picture is not the bare wall, every face lies inside its head.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "toolkit/pictures/SyntheticClip.h"

namespace vxa::simulator {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 240;  // One cycle of figures coming and going, and then some.

bool SameColour(const RgbImage& a, const RgbImage& b, size_t pixel) {
  return std::memcmp(&a.pixels[pixel * 3], &b.pixels[pixel * 3], 3) == 0;
}

TEST(SyntheticTruthTest, TheFiguresAreWhereThePictureIsNotTheWall) {
  SyntheticClip clip(kWidth, kHeight);
  std::vector<ClipFrame> frames(kFrames);
  for (ClipFrame& frame : frames) ASSERT_TRUE(clip.Next(&frame));
  const size_t pixels = static_cast<size_t>(kWidth) * kHeight;
  // The wall: each pixel as a frame shows it where no figure is.
  RgbImage wall(kWidth, kHeight);
  std::vector<bool> wallSeen(pixels, false);
  for (const ClipFrame& frame : frames) {
    ASSERT_TRUE(frame.hasTruth);
    ASSERT_EQ(frame.truth.figures.size(), pixels);
    for (size_t i = 0; i < pixels; ++i) {
      if (frame.truth.figures[i] != 0 || wallSeen[i]) continue;
      std::memcpy(&wall.pixels[i * 3], &frame.picture.pixels[i * 3], 3);
      wallSeen[i] = true;
    }
  }
  size_t figurePixels = 0;
  size_t likeTheWall = 0;
  for (int f = 0; f < kFrames; ++f) {
    const ClipFrame& frame = frames[f];
    for (size_t i = 0; i < pixels; ++i) {
      if (!wallSeen[i]) continue;  // A figure always there.
      if (frame.truth.figures[i] == 0) {
        ASSERT_TRUE(SameColour(frame.picture, wall, i)) << "frame " << f << " pixel " << i;
      } else {
        ++figurePixels;
        likeTheWall += SameColour(frame.picture, wall, i);
      }
    }
  }
  // A figure's colour can equal the wall's grain at a pixel now and then.
  EXPECT_GT(figurePixels, pixels);
  EXPECT_LT(likeTheWall, figurePixels / 1000) << likeTheWall << " of " << figurePixels;
}

TEST(SyntheticTruthTest, EachFaceLiesInItsHeadOnItsFiguresPixels) {
  SyntheticClip clip(kWidth, kHeight);
  ClipFrame frame;
  bool sawThree = false;
  for (int f = 0; f < kFrames; ++f) {
    ASSERT_TRUE(clip.Next(&frame));
    ASSERT_EQ(frame.truth.heads.size(), frame.faces.size()) << "frame " << f;
    sawThree |= frame.faces.size() == 3;
    for (size_t k = 0; k < frame.faces.size(); ++k) {
      const PixelBox face = frame.faces[k];
      const ClipTruth::Head& head = frame.truth.heads[k];
      EXPECT_LE(head.box.left, face.left);
      EXPECT_LE(head.box.top, face.top);
      EXPECT_GE(head.box.right, face.right);
      EXPECT_GE(head.box.bottom, face.bottom);
      // The face's middle (skin, away from eyes and mouth) is its figure's.
      const int x = (face.left + face.right) / 2;
      const int y = (face.top + face.bottom) / 2;
      if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
      EXPECT_EQ(frame.truth.figures[static_cast<size_t>(y) * kWidth + x], head.figure)
          << "frame " << f;
    }
  }
  EXPECT_TRUE(sawThree);
}

}  // namespace
}  // namespace vxa::simulator
