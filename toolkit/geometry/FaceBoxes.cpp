#include "toolkit/geometry/FaceBoxes.h"

#include <algorithm>
#include <limits>

namespace vxa::geometry {
namespace {

constexpr int64_t kQ31One = int64_t{1} << 31;

// ceil(value / extent) in Q31; value <= extent, so the shift cannot overflow.
int64_t CeilQ31(uint32_t value, uint32_t extent) {
  return ((int64_t{value} << 31) + extent - 1) / extent;
}

int32_t SaturateQ31(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Nearest pixel position of a Q31 fraction of |extent|.
int64_t RoundToPixel(int32_t q31, uint32_t extent) {
  return (int64_t{q31} * extent + kQ31One / 2) >> 31;
}

// One axis of BoxToQ31: the start edge, then the end edge as start plus the
// length term, which is what the library converts to a size.
void EdgesToQ31(uint32_t start, uint32_t length, uint32_t extent, int32_t* first, int32_t* last) {
  if (extent == 0) {
    *first = *last = 0;
    return;
  }
  start = std::min(start, extent);
  length = std::min(length, extent - start);
  const int64_t q31Start = CeilQ31(start, extent);
  *first = SaturateQ31(q31Start);
  *last = SaturateQ31(q31Start + CeilQ31(length, extent));
}

bool EdgesToPixels(int32_t first, int32_t last, uint32_t extent, uint32_t* start,
                   uint32_t* length) {
  const int64_t begin = std::clamp<int64_t>(RoundToPixel(first, extent), 0, extent);
  const int64_t end = std::clamp<int64_t>(RoundToPixel(last, extent) + 1, 0, extent);
  if (end <= begin) return false;
  *start = static_cast<uint32_t>(begin);
  *length = static_cast<uint32_t>(end - begin);
  return true;
}

}  // namespace

int32_t PixelOfQ31(int32_t q31, int32_t extent) {
  return static_cast<int32_t>(int64_t{q31} * extent / kQ31One);
}

FaceEdges EdgesInPixels(const FaceRect& face, int width, int height) {
  const double w = width / static_cast<double>(kQ31One);
  const double h = height / static_cast<double>(kQ31One);
  return {face.left * w, face.top * h, face.right * w, face.bottom * h};
}

FaceRect BoxToQ31(const PixelBox& box, uint32_t frameWidth, uint32_t frameHeight) {
  FaceRect rect{};
  EdgesToQ31(box.x, box.width, frameWidth, &rect.left, &rect.right);
  EdgesToQ31(box.y, box.height, frameHeight, &rect.top, &rect.bottom);
  return rect;
}

bool Q31ToBox(const FaceRect& rect, uint32_t frameWidth, uint32_t frameHeight, PixelBox* box) {
  PixelBox result;
  if (!EdgesToPixels(rect.left, rect.right, frameWidth, &result.x, &result.width) ||
      !EdgesToPixels(rect.top, rect.bottom, frameHeight, &result.y, &result.height)) {
    return false;
  }
  *box = result;
  return true;
}

}  // namespace vxa::geometry
