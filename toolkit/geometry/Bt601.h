#ifndef VXA_TOOLKIT_GEOMETRY_BT601_H_
#define VXA_TOOLKIT_GEOMETRY_BT601_H_

// BT.601 limited range (Y 16..235, U and V 16..240), as cameras deliver it,
// in 8-bit fixed point: the one conversion of the engines, the simulator and
// the engine check. Chroma shared by several pixels is that of their mean
// RGB, rounded to nearest (MeanOf).

#include <algorithm>
#include <cstdint>

namespace vxa::geometry {

struct Yuv {
  uint8_t y;
  uint8_t u;
  uint8_t v;
};

struct Rgb {
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

// The offsets are added before the shift so every sum is non-negative and
// the shift rounds to nearest.
constexpr Yuv RgbToYuvBt601(int32_t r, int32_t g, int32_t b) {
  return Yuv{static_cast<uint8_t>((66 * r + 129 * g + 25 * b + 128 + (16 << 8)) >> 8),
             static_cast<uint8_t>((-38 * r - 74 * g + 112 * b + 128 + (128 << 8)) >> 8),
             static_cast<uint8_t>((112 * r - 94 * g - 18 * b + 128 + (128 << 8)) >> 8)};
}

// The inverse, clamped to 0..255.
constexpr Rgb YuvToRgbBt601(int32_t y, int32_t u, int32_t v) {
  const int32_t c = 298 * (y - 16) + 128;
  const int32_t d = u - 128;
  const int32_t e = v - 128;
  auto channel = [](int32_t scaled) {
    return static_cast<uint8_t>(scaled <= 0 ? 0 : std::min(scaled >> 8, 255));
  };
  return Rgb{channel(c + 409 * e), channel(c - 100 * d - 208 * e), channel(c + 516 * d)};
}

// The mean of |count| channel values summing to |sum|, rounded to nearest.
constexpr int32_t MeanOf(int32_t sum, int32_t count) { return (sum + count / 2) / count; }

static_assert(RgbToYuvBt601(0, 0, 0).y == 16 && RgbToYuvBt601(255, 255, 255).y == 235,
              "limited-range luma");
static_assert(RgbToYuvBt601(0, 0, 255).u == 240 && RgbToYuvBt601(255, 0, 0).v == 240,
              "limited-range chroma");
static_assert(YuvToRgbBt601(16, 128, 128).r == 0 && YuvToRgbBt601(235, 128, 128).g == 255,
              "limited-range luma back");

}  // namespace vxa::geometry

#endif  // VXA_TOOLKIT_GEOMETRY_BT601_H_
