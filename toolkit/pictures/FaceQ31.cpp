#include "toolkit/pictures/FaceQ31.h"

#include <algorithm>

namespace vxa::simulator {
namespace {

constexpr int64_t kOne = int64_t{1} << 31;

// The smallest fraction whose product with |size|, truncated, is |pixel|.
int32_t Q31Of(int pixel, int size) {
  const int64_t scaled = (static_cast<int64_t>(pixel) * kOne + size - 1) / size;
  return static_cast<int32_t>(std::min<int64_t>(scaled, kOne - 1));
}

}  // namespace

FaceRect FaceRectFromPixels(PixelBox box, int width, int height) {
  const int left = std::clamp(box.left, 0, width);
  const int top = std::clamp(box.top, 0, height);
  const int right = std::clamp(box.right, left, width);
  const int bottom = std::clamp(box.bottom, top, height);
  // Right and bottom are offsets from left and top, so the width and height
  // terms a reader computes from the differences come out exact as well.
  const int32_t q31Left = Q31Of(left, width);
  const int32_t q31Top = Q31Of(top, height);
  const auto far = [](int32_t near, int extent, int size) {
    return static_cast<int32_t>(std::min<int64_t>(near + int64_t{Q31Of(extent, size)}, kOne - 1));
  };
  return {q31Left, q31Top, far(q31Left, right - left, width), far(q31Top, bottom - top, height), 0};
}

FaceEdges EdgesInPixels(const FaceRect& face, int width, int height) {
  const double w = width / static_cast<double>(kOne);
  const double h = height / static_cast<double>(kOne);
  return {face.left * w, face.top * h, face.right * w, face.bottom * h};
}

}  // namespace vxa::simulator
