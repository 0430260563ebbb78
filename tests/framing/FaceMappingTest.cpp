// Bit-exact checks of the face conversions. Expected values are worked out
// from the definitions by hand (or noted as the expression they come from),
// never by calling the code under test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "framing/FaceMapping.h"

namespace vxa {

static std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kHalf = 1 << 30;

// One half, one quarter, three quarters and five eighths of the frame.
constexpr FaceRect kCentreFace = {kHalf, 1 << 29, 3 << 29, 5 << 28, 0};
constexpr PixelRect kCentreFacePixels = {320, 120, 479, 299};

struct MappingCase {
  const char* name;
  double width;
  double height;
  FaceRect face;
  PixelRect pixels;
  // When set, |pixels| are mapped into |crop| and must give |back|.
  bool mapsBack;
  PixelRect crop;
  FaceRect back;
};

const MappingCase kMappingCases[] = {
    {"CropOfHalfTheFrame",
     640,
     480,
     kCentreFace,
     kCentreFacePixels,
     true,
     {160, 120, 479, 359},
     // right T(319 * 2 / 640 * 2^31), bottom T(179 / 240 * 2^31)
     {kHalf, 0, 2140772761, 1601664887, 0}},
    {"WholeFrameCropLosesOnePixel",
     640,
     480,
     kCentreFace,
     kCentreFacePixels,
     true,
     {0, 0, 639, 479},
     // right T(479 / 640 * 2^31), bottom T(299 / 480 * 2^31)
     {kHalf, 1 << 29, 1607257292, 1337703355, 0}},
    {"SinglePrecisionScale",
     640,
     480,
     kCentreFace,
     kCentreFacePixels,
     true,
     {100, 75, 579, 434},
     // 4/3 as a float is 1.33333337306976318359375, so top is 2^28 + 8.
     {984263368, (1 << 28) + 8, 1695617347, 1336212087, 0}},
    {"TruncatesTowardZero",
     640,
     480,
     {-(1 << 20), 0, kHalf, kHalf, 0},
     {0, 0, 319, 239},
     false,
     {},
     {}},
    {"RightComesFromTheWidthTerm",
     640,
     480,
     {kHalf + (1 << 21), 1 << 29, 3 << 29, 5 << 28, 0},
     {320, 120, 478, 299},
     false,
     {},
     {}},
    // left 32768 wraps to -32768; right = -32768 + 32767 - 1.
    {"PixelsAboveInt16Wrap",
     65536,
     40000,
     {kHalf, 1 << 29, kMax, kMax, 0},
     {-32768, 10000, -2, 39998},
     false,
     {},
     {}},
    // left -40000 wraps to 25536; the width term 79999 to 14463; the height
    // term 39999 to -25537.
    {"PixelsBelowInt16Wrap",
     40000,
     20000,
     {kMin, kMin, kMax, kMax, 0},
     {25536, -20000, 39998, -45538},
     false,
     {},
     {}},
    // Width 5 - 10 + 1 taken as 2^32 - 4: a tiny scale, small results.
    {"InvertedCropIsAHugeWidth",
     640,
     480,
     {33 << 25, 1 << 29, 3 << 29, 5 << 28, 0},
     {330, 120, 479, 299},
     true,
     {10, 0, 5, 479},
     {160, 1 << 29, 234, 1337703355, 0}},
    // 320 - INT32_MIN wraps to a large negative offset and saturates low.
    {"OffsetFromCropWraps",
     640,
     480,
     kCentreFace,
     kCentreFacePixels,
     true,
     {kMin, 0, kMin + 639, 479},
     {kMin, 1 << 29, kMin, 1337703355, 0}},
    // Crop width and height 0: offsets of 0 give 0 (0 * inf), others saturate.
    {"EmptyCropAtTheFaceCorner",
     640,
     480,
     kCentreFace,
     kCentreFacePixels,
     true,
     {320, 120, 319, 119},
     {0, 0, kMax, kMax, 0}},
    // A format of 0 x 0: every way back is 0 / 0.
    {"EmptyFrame", 0, 0, kCentreFace, {0, 0, -1, -1}, true, {0, 0, 0, 0}, {0, 0, 0, 0, 0}},
};

class FaceMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(FaceMappingTest, MatchesBitForBit) {
  const MappingCase& c = GetParam();
  const PixelRect pixels = FaceToPixels(c.face, c.width, c.height);
  EXPECT_EQ(pixels.left, c.pixels.left) << pixels;
  EXPECT_EQ(pixels.top, c.pixels.top) << pixels;
  EXPECT_EQ(pixels.right, c.pixels.right) << pixels;
  EXPECT_EQ(pixels.bottom, c.pixels.bottom) << pixels;
  if (!c.mapsBack) return;

  constexpr int32_t kUntouched = 0x5A5A5A5A;
  FaceRect entry = {1, 2, 3, 4, kUntouched};
  MapFaceIntoCrop(c.pixels, c.crop, ScaleForCrop(c.crop, c.width, c.height), c.width, c.height,
                  &entry);
  EXPECT_EQ(entry.left, c.back.left);
  EXPECT_EQ(entry.top, c.back.top);
  EXPECT_EQ(entry.right, c.back.right);
  EXPECT_EQ(entry.bottom, c.back.bottom);
  EXPECT_EQ(entry.reserved, kUntouched);
}

std::string CaseName(const ::testing::TestParamInfo<MappingCase>& tested) {
  return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceMappingTest, ::testing::ValuesIn(kMappingCases), CaseName);

TEST(TruncateToInt32Test, SaturatesAndMapsNaNToZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int32_t expected;
  } cases[] = {
      {0.9, 0},
      {-0.9, 0},
      {-1.5, -1},
      {2147483647.9, kMax},
      {2147483648.0, kMax},
      {1e300, kMax},
      {inf, kMax},
      {-2147483648.9, kMin},
      {-2147483649.0, kMin},
      {-inf, kMin},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace vxa
