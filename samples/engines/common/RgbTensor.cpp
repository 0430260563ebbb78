#include "samples/engines/common/RgbTensor.h"

#include <algorithm>

#include "VXASolution.h"

namespace vxa::samples {
namespace {

// Where output sample i begins in a side of |source| samples spread over
// |count|: bounds[i]; it ends at End(bounds, i), never empty, so that a
// side shorter than the output repeats its samples.
void Bounds(int32_t count, int32_t source, int32_t* bounds) {
  for (int32_t i = 0; i <= count; ++i) {
    bounds[i] = static_cast<int32_t>(int64_t{i} * source / count);
  }
}

// bounds[i] < source for i < count, so this stays inside the side.
int32_t End(const int32_t* bounds, int32_t i) { return std::max(bounds[i + 1], bounds[i] + 1); }

float Unit(float value) { return std::clamp(value * (1.0f / 255), 0.0f, 1.0f); }

}  // namespace

void SampleRgbTensor(const uint8_t* frame, int32_t stride, int32_t width, int32_t height,
                     uint32_t fourcc, int32_t columns, int32_t rows, float* tensor) {
  const bool nv12 = fourcc == kVxaFourccNv12;
  if ((!nv12 && fourcc != kVxaFourccYuy2) || width < 2 || height < 2 || columns <= 0 || rows <= 0 ||
      columns > kMaxTensorSide || rows > kMaxTensorSide) {
    return;
  }
  // Each output pixel is the mean of the frame's pixels it covers: the
  // model sees the picture, not the aliasing of fine texture.
  int32_t across[kMaxTensorSide + 1], down[kMaxTensorSide + 1];
  Bounds(columns, width, across);
  Bounds(rows, height, down);
  const int32_t lumaStep = nv12 ? 1 : 2;
  const uint8_t* chromaPlane = frame + static_cast<int64_t>(stride) * height;
  for (int32_t r = 0; r < rows; ++r) {
    float* out = tensor + static_cast<int64_t>(r) * columns * 3;
    const int32_t rowEnd = End(down, r);
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t columnEnd = End(across, c);
      uint32_t lumaSum = 0, uSum = 0, vSum = 0, chromaCount = 0;
      for (int32_t y = down[r]; y < rowEnd; ++y) {
        const uint8_t* row = frame + static_cast<int64_t>(y) * stride;
        for (int32_t x = across[c]; x < columnEnd; ++x)
          lumaSum += row[static_cast<int64_t>(x) * lumaStep];
        // NV12 chroma once per pair of rows, YUY2's on every row.
        if (nv12 && y % 2 != 0 && y != down[r]) continue;
        const uint8_t* chroma = nv12 ? chromaPlane + static_cast<int64_t>(y / 2) * stride : row + 1;
        for (int32_t pair = across[c] / 2; pair <= (columnEnd - 1) / 2; ++pair) {
          uSum += nv12 ? chroma[int64_t{2} * pair] : chroma[int64_t{4} * pair];
          vSum += nv12 ? chroma[2 * pair + 1] : chroma[4 * pair + 2];
          ++chromaCount;
        }
      }
      const int32_t pixels = (columnEnd - across[c]) * (rowEnd - down[r]);
      const float luma = 1.164f * (static_cast<float>(lumaSum) / static_cast<float>(pixels) - 16);
      const float u = static_cast<float>(uSum) / static_cast<float>(chromaCount) - 128;
      const float v = static_cast<float>(vSum) / static_cast<float>(chromaCount) - 128;
      out[int64_t{3} * c] = Unit(luma + 1.596f * v);
      out[3 * c + 1] = Unit(luma - 0.392f * u - 0.813f * v);
      out[3 * c + 2] = Unit(luma + 2.017f * u);
    }
  }
}

}  // namespace vxa::samples
