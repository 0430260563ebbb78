#include "samples/engines/common/Nv12CropScaler.h"

#include <algorithm>
#include <cstring>

#include "samples/engines/common/BilinearTaps.h"

namespace vxa::samples {
namespace {

constexpr int64_t kOne = 1 << 16;

// One plane of |kChannels| interleaved bytes per sample.
template <typename Byte>
struct Plane {
  Byte* data;
  int32_t stride;
  int32_t samples;  // Per row.
  int32_t rows;
};

// The part of a plane the crop covers, in 16.16 source samples.
struct Span {
  int64_t xStart;
  int64_t xLength;
  int64_t yStart;
  int64_t yLength;
};

int64_t FloorSample(int64_t fixed) { return fixed >> 16; }
int64_t CeilSample(int64_t fixed) { return (fixed + kOne - 1) >> 16; }

template <int kChannels>
void ScaleRow(const uint8_t* row, const int32_t* index, const uint16_t* weight, int32_t count,
              uint8_t* out) {
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* a = row + index[i];
    uint32_t w = weight[i];
    out[i * kChannels] = Mix(a[0], a[kChannels], w);
    if (kChannels == 2) out[i * kChannels + 1] = Mix(a[1], a[kChannels + 1], w);
  }
}

// Mixes two source rows across the span's bytes; |weight| / 256 on |lower|.
void MixRows(const uint8_t* upper, const uint8_t* lower, uint32_t weight, int32_t bytes,
             uint8_t* out) {
  for (int32_t i = 0; i < bytes; ++i) out[i] = Mix(upper[i], lower[i], weight);
}

template <int kChannels>
void ScalePlane(const Plane<const uint8_t>& src, const Span& span, const Plane<uint8_t>& dst,
                int32_t* index, uint16_t* weight, uint8_t* mixedRow) {
  // Source samples the span touches, clamped into the plane.
  int32_t x0 =
      static_cast<int32_t>(std::clamp<int64_t>(FloorSample(span.xStart), 0, src.samples - 1));
  int32_t x1 = static_cast<int32_t>(
      std::clamp<int64_t>(CeilSample(span.xStart + span.xLength) - 1, x0, src.samples - 1));
  int32_t y0 = static_cast<int32_t>(std::clamp<int64_t>(FloorSample(span.yStart), 0, src.rows - 1));
  int32_t y1 = static_cast<int32_t>(
      std::clamp<int64_t>(CeilSample(span.yStart + span.yLength) - 1, y0, src.rows - 1));
  int32_t spanSamples = x1 - x0 + 1;
  int32_t spanBytes = spanSamples * kChannels;

  TapLine columns =
      SpreadOver(span.xStart - (static_cast<int64_t>(x0) << 16), span.xLength, dst.samples);
  BuildBilinearTaps(columns.first, columns.step, dst.samples, spanSamples, index, weight);
  for (int32_t i = 0; i < dst.samples; ++i) index[i] *= kChannels;
  // A one-sample span is read through the padded mixed row, which repeats it.
  bool identityColumns = spanSamples == dst.samples && columns.step == kOne && columns.first == 0;

  TapLine rows = SpreadOver(span.yStart - (static_cast<int64_t>(y0) << 16), span.yLength, dst.rows);
  const int64_t lastRow = static_cast<int64_t>(y1 - y0) << 16;
  int64_t position = rows.first;
  for (int32_t r = 0; r < dst.rows; ++r, position += rows.step) {
    int64_t clamped = std::clamp<int64_t>(position, 0, lastRow);
    int32_t upper = y0 + static_cast<int32_t>(clamped >> 16);
    uint32_t fraction = static_cast<uint32_t>((clamped >> 8) & 0xFF);
    const uint8_t* upperRow = src.data + static_cast<int64_t>(upper) * src.stride + x0 * kChannels;
    const uint8_t* row = upperRow;
    if (fraction != 0 && upper < y1) {
      MixRows(upperRow, upperRow + src.stride, fraction, spanBytes, mixedRow);
      row = mixedRow;
    } else if (spanSamples == 1) {
      std::memcpy(mixedRow, upperRow, kChannels);
      row = mixedRow;
    }
    if (spanSamples == 1) std::memcpy(mixedRow + kChannels, row, kChannels);
    uint8_t* out = dst.data + static_cast<int64_t>(r) * dst.stride;
    if (identityColumns) {
      std::memcpy(out, row, static_cast<size_t>(spanBytes));
    } else {
      ScaleRow<kChannels>(row, index, weight, dst.samples, out);
    }
  }
}

bool Usable(int32_t width, int32_t height, int32_t yStride, int32_t uvStride) {
  return width >= 2 && height >= 2 && yStride >= width && uvStride >= (width / 2) * 2;
}

}  // namespace

void Nv12CropScaler::Reserve(int32_t maxSourceWidth, int32_t maxOutputWidth) {
  maxSourceWidth = std::max(maxSourceWidth, 2);
  maxOutputWidth = std::max(maxOutputWidth, 2);
  index_.assign(static_cast<size_t>(maxOutputWidth), 0);
  weight_.assign(static_cast<size_t>(maxOutputWidth), 0);
  // One sample of room past the span for the second tap of a one-sample span.
  mixedRow_.assign(static_cast<size_t>(maxSourceWidth) + 4, 0);
  maxSourceWidth_ = maxSourceWidth;
  maxOutputWidth_ = maxOutputWidth;
}

bool Nv12CropScaler::Scale(const ConstNv12View& src, const PixelRect& crop, const Nv12View& dst) {
  if (!Usable(src.width, src.height, src.yStride, src.uvStride) ||
      !Usable(dst.width, dst.height, dst.yStride, dst.uvStride) || src.width > maxSourceWidth_ ||
      dst.width > maxOutputWidth_) {
    return false;
  }
  int32_t left = std::clamp(crop.left, 0, src.width - 1);
  int32_t top = std::clamp(crop.top, 0, src.height - 1);
  int32_t right = std::clamp(crop.right, left, src.width - 1);
  int32_t bottom = std::clamp(crop.bottom, top, src.height - 1);
  int64_t cropWidth = static_cast<int64_t>(right - left + 1) << 16;
  int64_t cropHeight = static_cast<int64_t>(bottom - top + 1) << 16;

  Span luma{static_cast<int64_t>(left) << 16, cropWidth, static_cast<int64_t>(top) << 16,
            cropHeight};
  ScalePlane<1>({src.y, src.yStride, src.width, src.height}, luma,
                {dst.y, dst.yStride, dst.width, dst.height}, index_.data(), weight_.data(),
                mixedRow_.data());

  // Chroma sample k covers luma pixels 2k and 2k + 1.
  Span chroma{luma.xStart / 2, luma.xLength / 2, luma.yStart / 2, luma.yLength / 2};
  ScalePlane<2>({src.uv, src.uvStride, src.width / 2, src.height / 2}, chroma,
                {dst.uv, dst.uvStride, dst.width / 2, dst.height / 2}, index_.data(),
                weight_.data(), mixedRow_.data());
  return true;
}

}  // namespace vxa::samples
