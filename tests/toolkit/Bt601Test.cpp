// BT.601 limited range both ways, and the one rounding rule for shared
// chroma.
#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/geometry/Bt601.h"

namespace vxa::geometry {
namespace {

// Limited range puts black at luma 16 and white at 235, with grey at 128 in both chroma channels.
// Red expects 82 although 16 + 0.299 * 219 = 81.48 would round to 81, so a switch to exact real
// arithmetic fails here.
TEST(Bt601, PrimariesLandOnTheirLimitedRangeValues) {
  struct Case {
    int r, g, b;
    Yuv yuv;
  };
  const Case cases[] = {
      {0, 0, 0, {16, 128, 128}},   {255, 255, 255, {235, 128, 128}},
      {255, 0, 0, {82, 90, 240}},  {0, 255, 0, {144, 54, 34}},
      {0, 0, 255, {41, 240, 110}}, {128, 128, 128, {126, 128, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r << "," << c.g << "," << c.b);
    const Yuv yuv = RgbToYuvBt601(c.r, c.g, c.b);
    EXPECT_EQ(yuv.y, c.yuv.y);
    EXPECT_EQ(yuv.u, c.yuv.u);
    EXPECT_EQ(yuv.v, c.yuv.v);
  }
}

TEST(Bt601, ColoursComeBackWithinTwoLevels) {
  // Steps of 15 reach 255 exactly (17 * 15), so both ends of each channel are tried.
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        const Yuv yuv = RgbToYuvBt601(r, g, b);
        const Rgb back = YuvToRgbBt601(yuv.y, yuv.u, yuv.v);
        ASSERT_LE(std::abs(back.r - r), 2) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(back.g - g), 2) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(back.b - b), 2) << r << "," << g << "," << b;
      }
    }
  }
  // Out-of-gamut YUV clamps instead of wrapping.
  const Rgb dark = YuvToRgbBt601(0, 0, 0);
  // Green is left out because negative chroma raises it: it comes to about 135 here, while red and
  // blue fall far below 0.
  EXPECT_EQ(dark.r, 0);
  EXPECT_EQ(dark.b, 0);
  EXPECT_EQ(YuvToRgbBt601(255, 255, 255).r, 255);
}

TEST(Bt601, SharedChromaIsTheRoundedMean) {
  // The first argument is the sum of the samples, the second their count.
  EXPECT_EQ(MeanOf(5, 4), 1);  // 1.25
  EXPECT_EQ(MeanOf(6, 4), 2);  // 1.5 rounds up, not down as a plain division would
  EXPECT_EQ(MeanOf(1, 2), 1);
  EXPECT_EQ(MeanOf(255 * 4, 4), 255);
}

}  // namespace
}  // namespace vxa::geometry
