// A frame as a model's input: the right colour in the right place, in
// either format, whatever the row padding.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "VXASolution.h"
#include "samples/engines/common/RgbTensor.h"
#include "toolkit/geometry/Bt601.h"

namespace vxa::testing {
namespace {

using geometry::RgbToYuvBt601;
using geometry::Yuv;

constexpr int32_t kFrameWidth = 64, kFrameHeight = 36, kPadding = 12;

struct Colour {
  int r, g, b;
};

// A colour per quarter, rows padded.
struct Quarters {
  Colour topLeft, topRight, bottomLeft, bottomRight;

  [[nodiscard]] const Colour& At(bool right, bool bottom) const {
    return bottom ? (right ? bottomRight : bottomLeft) : (right ? topRight : topLeft);
  }
};

std::vector<uint8_t> QuartersFrame(uint32_t fourcc, const Quarters& quarters, int32_t* stride) {
  const bool nv12 = fourcc == kVxaFourccNv12;
  *stride = (nv12 ? kFrameWidth : 2 * kFrameWidth) + kPadding;
  std::vector<uint8_t> frame(static_cast<size_t>(*stride) * kFrameHeight * (nv12 ? 3 : 2) / 2, 0);
  for (int32_t y = 0; y < kFrameHeight; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) {
      const Colour c = quarters.At(x >= kFrameWidth / 2, y >= kFrameHeight / 2);
      const Yuv yuv = RgbToYuvBt601(c.r, c.g, c.b);
      if (nv12) {
        frame[y * *stride + x] = yuv.y;
        uint8_t* uv = &frame[(kFrameHeight + y / 2) * *stride + (x & ~1)];
        uv[0] = yuv.u;
        uv[1] = yuv.v;
      } else {
        uint8_t* pair = &frame[y * *stride + 4 * (x / 2)];
        pair[int64_t{2} * (x % 2)] = yuv.y;
        pair[1] = yuv.u;
        pair[3] = yuv.v;
      }
    }
  }
  return frame;
}

// Inputs smaller than the frame, larger (a model's input can be larger
// than a small camera's frame), and larger one way only. Even sides, so
// that no input pixel straddles two quarters.
struct InputSize {
  int32_t columns, rows;
};
constexpr InputSize kInputSizes[] = {{16, 12}, {80, 48}, {16, 48}, {80, 12}};

// Stops at the first wrong pixel of |tensor|, a |size| input.
void ExpectQuarters(const std::vector<float>& tensor, InputSize size, const Quarters& quarters) {
  for (int32_t r = 0; r < size.rows; ++r) {
    for (int32_t c = 0; c < size.columns; ++c) {
      const Colour& expected = quarters.At(c >= size.columns / 2, r >= size.rows / 2);
      const float* rgb = &tensor[(static_cast<size_t>(r) * size.columns + c) * 3];
      // 8-bit YUV holds each channel to about two levels.
      ASSERT_NEAR(rgb[0], expected.r / 255.0, 0.02) << "R at " << c << "," << r;
      ASSERT_NEAR(rgb[1], expected.g / 255.0, 0.02) << "G at " << c << "," << r;
      ASSERT_NEAR(rgb[2], expected.b / 255.0, 0.02) << "B at " << c << "," << r;
    }
  }
}

TEST(RgbTensor, EachQuarterKeepsItsColourInEitherFormatAndAnyInputSize) {
  const Quarters quarters{{220, 30, 40}, {20, 150, 160}, {240, 220, 30}, {40, 40, 200}};
  for (uint32_t fourcc : {kVxaFourccNv12, kVxaFourccYuy2}) {
    int32_t stride = 0;
    const std::vector<uint8_t> frame = QuartersFrame(fourcc, quarters, &stride);
    for (const InputSize size : kInputSizes) {
      SCOPED_TRACE(::testing::Message()
                   << size.columns << " x " << size.rows << ", fourcc " << fourcc);
      std::vector<float> tensor(static_cast<size_t>(size.columns) * size.rows * 3, -1.0f);
      samples::SampleRgbTensor(frame.data(), stride, kFrameWidth, kFrameHeight, fourcc,
                               size.columns, size.rows, tensor.data());
      ExpectQuarters(tensor, size, quarters);
    }
  }
}

}  // namespace
}  // namespace vxa::testing
