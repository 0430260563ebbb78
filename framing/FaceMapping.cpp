/*
 * Converts faces between Q31 fractions and pixels with functions that keep no state: FaceToPixels
 * leads in, and MapFaceIntoCrop leads back with the factors ScaleForCrop derives from the crop.
 * Both directions end their double arithmetic in TruncateToInt32, but only the way in narrows to
 * 16 bits.
 */
#include "framing/FaceMapping.h"

#include <cmath>
#include <limits>

namespace vxa {
namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// Reads a 32-bit pattern as two's complement. A plain cast is only
// implementation-defined before C++20; this form is defined everywhere and
// compiles to nothing.
int32_t FromTwosComplement(uint32_t bits) {
  if (bits <= static_cast<uint32_t>(kInt32Max)) return static_cast<int32_t>(bits);
  // Subtracting first keeps the cast in range: 0xFFFFFFFF becomes 0x7FFFFFFF, and adding INT32_MIN
  // gives -1.
  return static_cast<int32_t>(bits - 0x80000000u) + kInt32Min;
}

// Q31 fraction of a frame extent in pixels, truncated and narrowed.
int32_t Q31ToPixels(int32_t edge, double frameExtent) {
  return NarrowTo16(TruncateToInt32(frameExtent * edge * kQ31Scale));
}

// Pixels between two Q31 edges, truncated and narrowed.
int32_t Q31SpanToPixels(int32_t first, int32_t last, double frameExtent) {
  return NarrowTo16(TruncateToInt32((last * kQ31Scale - first * kQ31Scale) * frameExtent));
}

float ScaleForExtent(int32_t first, int32_t last, double frameExtent) {
  // Crop edges 0 to 959 give 960, so a 1920-pixel frame scales by 2; edges 10 to 5 wrap to
  // 4294967292.
  const uint32_t cropExtent = static_cast<uint32_t>(last) - static_cast<uint32_t>(first) + 1u;
  return static_cast<float>(frameExtent / static_cast<double>(cropExtent));
}

}  // namespace

int32_t TruncateToInt32(double value) {
  // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return kInt32Max;
  // Anything above -2^31 - 1 truncates to a representable value.
  if (value <= -2147483649.0) return kInt32Min;
  return static_cast<int32_t>(value);
}

int32_t NarrowTo16(int32_t value) {
  const auto low = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu);
  // 40000 comes out as -25536.
  return low >= 0x8000 ? low - 0x10000 : low;
}

int32_t WrappingAdd(int32_t a, int32_t b) {
  return FromTwosComplement(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrappingSubtract(int32_t a, int32_t b) {
  return FromTwosComplement(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

PixelRect FaceToPixels(const FaceRect& face, double width, double height) {
  PixelRect pixels{};
  pixels.left = Q31ToPixels(face.left, width);
  // On a 1920-pixel width, edges at 0.25 and 0.75 give left 480, span 960 and an inclusive right
  // of 1439.
  pixels.right =
      WrappingAdd(WrappingAdd(pixels.left, Q31SpanToPixels(face.left, face.right, width)), -1);
  pixels.top = Q31ToPixels(face.top, height);
  pixels.bottom =
      WrappingAdd(WrappingAdd(pixels.top, Q31SpanToPixels(face.top, face.bottom, height)), -1);
  return pixels;
}

CropScale ScaleForCrop(const PixelRect& crop, double width, double height) {
  return CropScale{ScaleForExtent(crop.left, crop.right, width),
                   ScaleForExtent(crop.top, crop.bottom, height)};
}

int32_t PixelToCropFraction(int32_t pixel, int32_t cropOrigin, float scale, double frameExtent) {
  const double offset = WrappingSubtract(pixel, cropOrigin);
  // Offset 480 with scale 2 and extent 1920 gives 0.5, stored as 1073741824; a fraction of 1 or
  // more saturates at INT32_MAX.
  return TruncateToInt32(offset * static_cast<double>(scale) / frameExtent / kQ31Scale);
}

void MapFaceIntoCrop(const PixelRect& face, const PixelRect& crop, CropScale scale, double width,
                     double height, FaceRect* entry) {
  entry->left = PixelToCropFraction(face.left, crop.left, scale.x, width);
  entry->top = PixelToCropFraction(face.top, crop.top, scale.y, height);
  // The inclusive right edge gets no added 1, so the crop's last pixel maps just short of the full
  // extent.
  entry->right = PixelToCropFraction(face.right, crop.left, scale.x, width);
  entry->bottom = PixelToCropFraction(face.bottom, crop.top, scale.y, height);
}

}  // namespace vxa
