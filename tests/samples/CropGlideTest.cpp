#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "samples/engines/common/CropGlide.h"

namespace vxa::samples {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 360;

void ExpectWellFormed(const PixelRect& crop) {
  EXPECT_GE(crop.left, 0);
  EXPECT_GE(crop.top, 0);
  EXPECT_LE(crop.right, kWidth - 1);
  EXPECT_LE(crop.bottom, kHeight - 1);
  int32_t width = crop.right - crop.left + 1;
  int32_t height = crop.bottom - crop.top + 1;
  EXPECT_NEAR(height, double(width) * kHeight / kWidth, 1.0) << "aspect";
  EXPECT_GE(width * 3, kWidth);
  EXPECT_GE(height * 3, kHeight);
}

struct FacesCase {
  const char* name;
  std::vector<PixelRect> faces;
};

class TargetCropTest : public ::testing::TestWithParam<FacesCase> {};

TEST_P(TargetCropTest, HoldsEveryFaceWithItsMarginAtTheFramesAspect) {
  const std::vector<PixelRect>& faces = GetParam().faces;
  PixelRect crop = TargetCrop(kWidth, kHeight, faces.data(), static_cast<uint32_t>(faces.size()));
  ExpectWellFormed(crop);
  int32_t margin = FaceMargin(kWidth, kHeight, faces.data(), static_cast<uint32_t>(faces.size()));
  bool anyInside = false;
  for (const PixelRect& face : faces) {
    bool inside = face.right >= face.left && face.bottom >= face.top && face.right >= 0 &&
                  face.bottom >= 0 && face.left < kWidth && face.top < kHeight;
    if (!inside) continue;
    anyInside = true;
    EXPECT_LE(crop.left, std::max(face.left - margin, 0));
    EXPECT_LE(crop.top, std::max(face.top - margin, 0));
    EXPECT_GE(crop.right, std::min(face.right + margin, kWidth - 1));
    EXPECT_GE(crop.bottom, std::min(face.bottom + margin, kHeight - 1));
  }
  if (!anyInside) {
    EXPECT_EQ(crop.left, 0);
    EXPECT_EQ(crop.top, 0);
    EXPECT_EQ(crop.right, kWidth - 1);
    EXPECT_EQ(crop.bottom, kHeight - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, TargetCropTest,
    ::testing::Values(FacesCase{"None", {}}, FacesCase{"OneInTheMiddle", {{300, 150, 339, 199}}},
                      FacesCase{"TinyFaceGivesAThirdOfTheFrame", {{400, 100, 403, 104}}},
                      FacesCase{"AgainstTheTopLeftCorner", {{0, 0, 59, 79}}},
                      FacesCase{"AgainstTheBottomRightCorner", {{590, 290, 639, 359}}},
                      FacesCase{"TallFace", {{300, 20, 329, 339}}},
                      FacesCase{"WideApart", {{10, 150, 49, 199}, {590, 160, 629, 209}}},
                      FacesCase{"FillsTheFrame", {{0, 0, 639, 359}}},
                      FacesCase{"PartlyOutside", {{-40, -30, 39, 59}, {600, 300, 700, 400}}},
                      FacesCase{"WhollyOutside",
                                {{-100, -100, -1, -1}, {640, 0, 700, 50}, {0, 360, 50, 400}}},
                      FacesCase{"UpsideDown", {{300, 200, 200, 100}}},
                      FacesCase{"Ten",
                                {{10, 10, 30, 30},
                                 {60, 40, 80, 60},
                                 {110, 70, 130, 90},
                                 {160, 100, 180, 120},
                                 {210, 130, 230, 150},
                                 {260, 160, 280, 180},
                                 {310, 190, 330, 210},
                                 {360, 220, 380, 240},
                                 {410, 250, 430, 270},
                                 {460, 280, 480, 300}}}),
    [](const ::testing::TestParamInfo<FacesCase>& param) { return param.param.name; });

// Targets that jump about: the window never moves further than its bound in
// a frame, stays well formed, and lands on a target that holds still within
// about a second at 30 frames a second.
TEST(CropGlide, MovesBoundedAndSettlesOnTheTarget) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> x(0, kWidth - 60), y(0, kHeight - 60), size(8, 60);
  CropGlide glide;
  glide.Reset(kWidth, kHeight);
  PixelRect previous{0, 0, kWidth - 1, kHeight - 1};
  for (int jump = 0; jump < 40; ++jump) {
    int32_t left = x(random), top = y(random), side = size(random);
    PixelRect face{left, top, left + side - 1, top + side - 1};
    PixelRect target = jump % 5 == 4 ? TargetCrop(kWidth, kHeight, nullptr, 0)
                                     : TargetCrop(kWidth, kHeight, &face, 1);
    PixelRect crop{};
    for (int frame = 0; frame < 30; ++frame) {
      crop = glide.Step(target);
      ExpectWellFormed(crop);
      for (int32_t step : {crop.left - previous.left, crop.top - previous.top,
                           crop.right - previous.right, crop.bottom - previous.bottom}) {
        ASSERT_LE(std::abs(step), glide.MaxEdgeStep()) << "jump " << jump << " frame " << frame;
      }
      previous = crop;
    }
    EXPECT_EQ(crop.left, target.left) << "jump " << jump;
    EXPECT_EQ(crop.top, target.top) << "jump " << jump;
    EXPECT_EQ(crop.right, target.right) << "jump " << jump;
    EXPECT_EQ(crop.bottom, target.bottom) << "jump " << jump;
  }
  // The bound is a real limit on speed, not the frame size.
  EXPECT_LT(glide.MaxEdgeStep() * 8, kWidth);
}

TEST(CropGlide, StartsOnTheWholeFrame) {
  CropGlide glide;
  glide.Reset(kWidth, kHeight);
  PixelRect crop = glide.Step(TargetCrop(kWidth, kHeight, nullptr, 0));
  EXPECT_EQ(crop.left, 0);
  EXPECT_EQ(crop.top, 0);
  EXPECT_EQ(crop.right, kWidth - 1);
  EXPECT_EQ(crop.bottom, kHeight - 1);
}

}  // namespace
}  // namespace vxa::samples
