// The one RGB to YUV conversion of the sample engines: BT.601, limited range
// (Y 16..235, U and V 16..240), in 8-bit fixed point.
#ifndef VXA_SAMPLES_ENGINES_COMMON_BT601_H_
#define VXA_SAMPLES_ENGINES_COMMON_BT601_H_

#include <cstdint>

namespace vxa::samples {

struct Yuv {
  uint8_t y;
  uint8_t u;
  uint8_t v;
};

// The offsets are added before the shift so every sum is non-negative.
constexpr Yuv RgbToYuvBt601(int32_t r, int32_t g, int32_t b) {
  return Yuv{static_cast<uint8_t>((66 * r + 129 * g + 25 * b + 128 + (16 << 8)) >> 8),
             static_cast<uint8_t>((-38 * r - 74 * g + 112 * b + 128 + (128 << 8)) >> 8),
             static_cast<uint8_t>((112 * r - 94 * g - 18 * b + 128 + (128 << 8)) >> 8)};
}

static_assert(RgbToYuvBt601(0, 0, 0).y == 16 && RgbToYuvBt601(255, 255, 255).y == 235,
              "limited-range luma");
static_assert(RgbToYuvBt601(0, 0, 255).u == 240 && RgbToYuvBt601(255, 0, 0).v == 240,
              "limited-range chroma");

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_BT601_H_
