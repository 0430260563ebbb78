// A frame as a model's input: the right colour in the right place, in
// either format, whatever the row padding.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "VXASolution.h"
#include "samples/engines/common/Bt601.h"
#include "samples/engines/common/RgbTensor.h"

namespace vxa::testing {
namespace {

using samples::RgbToYuvBt601;
using samples::Yuv;

constexpr int32_t kFrameWidth = 64, kFrameHeight = 36, kPadding = 12;
constexpr int32_t kColumns = 16, kRows = 9;

struct Colour {
  int r, g, b;
};

// Left half |left|, right half |right|, rows padded.
std::vector<uint8_t> HalvesFrame(uint32_t fourcc, Colour left, Colour right, int32_t* stride) {
  const bool nv12 = fourcc == kVxaFourccNv12;
  *stride = (nv12 ? kFrameWidth : 2 * kFrameWidth) + kPadding;
  std::vector<uint8_t> frame(static_cast<size_t>(*stride) * kFrameHeight * (nv12 ? 3 : 2) / 2, 0);
  if (!nv12) frame.resize(static_cast<size_t>(*stride) * kFrameHeight);
  for (int32_t y = 0; y < kFrameHeight; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) {
      const Colour c = x < kFrameWidth / 2 ? left : right;
      const Yuv yuv = RgbToYuvBt601(c.r, c.g, c.b);
      if (nv12) {
        frame[y * *stride + x] = yuv.y;
        uint8_t* uv = &frame[(kFrameHeight + y / 2) * *stride + (x & ~1)];
        uv[0] = yuv.u;
        uv[1] = yuv.v;
      } else {
        uint8_t* pair = &frame[y * *stride + 4 * (x / 2)];
        pair[2 * (x % 2)] = yuv.y;
        pair[1] = yuv.u;
        pair[3] = yuv.v;
      }
    }
  }
  return frame;
}

TEST(RgbTensor, EachHalfKeepsItsColourInEitherFormat) {
  const Colour red{220, 30, 40}, teal{20, 150, 160};
  for (uint32_t fourcc : {kVxaFourccNv12, kVxaFourccYuy2}) {
    int32_t stride = 0;
    const std::vector<uint8_t> frame = HalvesFrame(fourcc, red, teal, &stride);
    std::vector<float> tensor(kColumns * kRows * 3, -1.0f);
    samples::SampleRgbTensor(frame.data(), stride, kFrameWidth, kFrameHeight, fourcc, kColumns,
                             kRows, tensor.data());
    for (int32_t r = 0; r < kRows; ++r) {
      for (int32_t c = 0; c < kColumns; ++c) {
        const Colour expected = c < kColumns / 2 ? red : teal;
        const float* rgb = &tensor[(r * kColumns + c) * 3];
        // 8-bit YUV holds each channel to about two levels.
        EXPECT_NEAR(rgb[0], expected.r / 255.0, 0.02) << "R at " << c << "," << r << " " << fourcc;
        EXPECT_NEAR(rgb[1], expected.g / 255.0, 0.02) << "G at " << c << "," << r << " " << fourcc;
        EXPECT_NEAR(rgb[2], expected.b / 255.0, 0.02) << "B at " << c << "," << r << " " << fourcc;
      }
    }
  }
}

}  // namespace
}  // namespace vxa::testing
