/*
 * Checks which source position each output sample of a scaled NV12 crop comes from, and which
 * frames and crops the scaler accepts. The frames own buffers prefilled with a marker value, so
 * samples and row padding that were never written can be told apart. The parameterised test fills
 * the source with ramps, which turn each output value back into a position to compare with the
 * computed one. The other tests cover an exact copy, crops beyond the frame and refused calls.
 * Each test calls Reserve before Scale, because frames wider than the reserved size are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "samples/engines/common/Nv12CropScaler.h"

namespace vxa::samples {
namespace {

// An NV12 frame in a buffer with padding after every row.
struct PaddedFrame {
  // The buffer's size uses stride, so stride must stay declared before bytes: members are
  // initialised in declaration order. Chroma has half the rows at the same stride, so 200 x 120
  // with 8 bytes of padding takes 208 * 180 bytes.
  PaddedFrame(int32_t frameWidth, int32_t frameHeight, int32_t padding)
      : width(frameWidth),
        height(frameHeight),
        stride(frameWidth + padding),
        bytes(static_cast<size_t>(stride) * (height + height / 2), kPadding) {}

  // The view points into bytes and is valid only while this frame lives and the vector is not
  // resized. Chroma starts right after the last padded luma row.
  Nv12View View() {
    return Nv12View{bytes.data(), stride, bytes.data() + static_cast<size_t>(stride) * height,
                    stride,       width,  height};
  }
  uint8_t& Y(int32_t x, int32_t y) { return bytes[static_cast<size_t>(y) * stride + x]; }

  static constexpr uint8_t kPadding = 0xEE;
  int32_t width, height, stride;
  std::vector<uint8_t> bytes;
};

// Where output sample |i| of |count| reads in a span of |length| samples
// from |start|: sample centres map onto each other.
double SourceOf(int32_t i, int32_t count, double start, double length) {
  // For 200 samples over 100 from 50, sample 0 reads at 50 + 0.25 - 0.5 = 49.75. That is just
  // outside the span, which is why the callers clamp the result.
  return start + (i + 0.5) * length / count - 0.5;
}

struct CropCase {
  const char* name;
  PixelRect crop;
  int32_t sourcePadding;
  int32_t outputPadding;
};

class CropScaleTest : public ::testing::TestWithParam<CropCase> {};

// Luma rising one step per column, chroma one per chroma row: every output
// value tells where it was sampled from.
TEST_P(CropScaleTest, EachOutputSampleComesFromWhereTheCropsScalePutsIt) {
  const CropCase& c = GetParam();
  PaddedFrame source(200, 120, c.sourcePadding);
  for (int32_t y = 0; y < source.height; ++y) {
    for (int32_t x = 0; x < source.width; ++x) source.Y(x, y) = static_cast<uint8_t>(x);
  }
  for (int32_t y = 0; y < source.height / 2; ++y) {
    for (int32_t x = 0; x < source.width / 2; ++x) {
      // U carries the chroma row and V the chroma column, so one pair shows both. The largest
      // values, 3 * 59 = 177 and 2 * 99 = 198, still fit a byte.
      source.bytes[static_cast<size_t>(source.height + y) * source.stride + size_t{2} * x] =
          static_cast<uint8_t>(3 * y);
      source.bytes[static_cast<size_t>(source.height + y) * source.stride + size_t{2} * x + 1] =
          static_cast<uint8_t>(2 * x);
    }
  }
  PaddedFrame output(200, 120, c.outputPadding);
  Nv12CropScaler scaler;
  scaler.Reserve(200, 200);
  ASSERT_TRUE(scaler.Scale(AsConst(source.View()), c.crop, output.View()));

  const double cropWidth = c.crop.right - c.crop.left + 1;
  const double cropHeight = c.crop.bottom - c.crop.top + 1;
  // Luma does not change down the columns, so every row expects the same values and a few rows
  // suffice.
  for (int32_t y = 0; y < output.height; y += 7) {
    for (int32_t x = 0; x < output.width; ++x) {
      double expected = SourceOf(x, output.width, c.crop.left, cropWidth);
      // Samples at the border repeat the crop's edge instead of blending in pixels from outside
      // it.
      expected = std::clamp<double>(expected, c.crop.left, c.crop.right);
      ASSERT_NEAR(output.Y(x, y), expected, 1.0) << "luma " << x << "," << y;
    }
  }
  for (int32_t y = 0; y < output.height / 2; ++y) {
    // Chroma has half the resolution, so an odd edge falls inside a chroma sample. A top of 71
    // gives 35.5 and a bottom of 119 gives 59.5; rounding down clamps the row to 35 to 59, the
    // chroma rows those edges lie in.
    double row = SourceOf(y, output.height / 2, c.crop.top / 2.0, cropHeight / 2);
    row = std::clamp(row, std::floor(c.crop.top / 2.0), std::floor(c.crop.bottom / 2.0));
    for (int32_t x = 0; x < output.width / 2; x += 5) {
      double column = SourceOf(x, output.width / 2, c.crop.left / 2.0, cropWidth / 2);
      column = std::clamp(column, std::floor(c.crop.left / 2.0), std::floor(c.crop.right / 2.0));
      const uint8_t* pair =
          &output.bytes[static_cast<size_t>(output.height + y) * output.stride + size_t{2} * x];
      // The tolerances equal one source step, 3 for U and 2 for V, so each allows an error of one
      // chroma sample.
      ASSERT_NEAR(pair[0], 3 * row, 3.0) << "U " << x << "," << y;
      ASSERT_NEAR(pair[1], 2 * column, 2.0) << "V " << x << "," << y;
    }
  }
  // Goes through luma and chroma rows alike; with no output padding the inner loop has nothing to
  // check.
  for (int32_t y = 0; y < output.height + output.height / 2; ++y) {
    for (int32_t x = output.width; x < output.stride; ++x) {
      ASSERT_EQ(output.bytes[static_cast<size_t>(y) * output.stride + x], PaddedFrame::kPadding)
          << "padding written at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crops, CropScaleTest,
    ::testing::Values(CropCase{"WholeFrame", {0, 0, 199, 119}, 0, 0},
                      CropCase{"CentreHalf", {50, 30, 149, 89}, 0, 0},
                      CropCase{"TopLeftThird", {0, 0, 66, 39}, 8, 0},
                      CropCase{"BottomRightOddEdges", {117, 71, 199, 119}, 0, 24},
                      CropCase{"PaddedBothWays", {31, 17, 130, 76}, 16, 40}),
    [](const ::testing::TestParamInfo<CropCase>& param) { return param.param.name; });

TEST(Nv12CropScaler, WholeFrameAtTheSameSizeIsACopy) {
  PaddedFrame source(64, 32, 0);
  // 37 is odd, so 256 bytes in a row are all different and a copy shifted by a few bytes cannot
  // pass.
  for (size_t i = 0; i < source.bytes.size(); ++i) source.bytes[i] = static_cast<uint8_t>(i * 37);
  PaddedFrame output(64, 32, 0);
  Nv12CropScaler scaler;
  scaler.Reserve(64, 64);
  ASSERT_TRUE(scaler.Scale(AsConst(source.View()), {0, 0, 63, 31}, output.View()));
  EXPECT_EQ(output.bytes, source.bytes);
}

TEST(Nv12CropScaler, CropsOutsideTheFrameAreClampedIntoIt) {
  PaddedFrame source(32, 16, 0);
  for (unsigned char& byte : source.bytes) byte = 90;
  Nv12CropScaler scaler;
  scaler.Reserve(32, 32);
  // A crop larger than the frame, the single bottom-right pixel, and one that is both outside and
  // inverted. Each must succeed and fill the whole output: a skipped byte would still hold 0xEE
  // rather than 90.
  for (PixelRect crop :
       {PixelRect{-50, -50, 100, 100}, PixelRect{31, 15, 31, 15}, PixelRect{40, 40, 20, 20}}) {
    PaddedFrame output(32, 16, 0);
    ASSERT_TRUE(scaler.Scale(AsConst(source.View()), crop, output.View()));
    for (uint8_t value : output.bytes) ASSERT_EQ(value, 90);
  }
}

TEST(Nv12CropScaler, RefusesFramesWiderThanReservedOrEmpty) {
  PaddedFrame source(64, 16, 0), output(64, 16, 0);
  Nv12CropScaler scaler;
  scaler.Reserve(32, 32);
  EXPECT_FALSE(scaler.Scale(AsConst(source.View()), {0, 0, 63, 15}, output.View()));
  Nv12View empty{nullptr, 0, nullptr, 0, 0, 0};
  EXPECT_FALSE(scaler.Scale(AsConst(empty), {0, 0, 0, 0}, output.View()));
  // Checked after both refusals: a Scale that returns false must not have written anything.
  for (uint8_t value : output.bytes) ASSERT_EQ(value, PaddedFrame::kPadding);
}

}  // namespace
}  // namespace vxa::samples
