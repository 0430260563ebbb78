/*
 * Paints on and resamples RgbImage, whose At and Set check no bounds, so clipping has to happen
 * here. FillRect and FillEllipse cut the box to the image before looping, DrawOutline relies on
 * FillRect for that, and Blit tests each target row and column. Scaled instead returns a new image
 * and leaves its source alone.
 */
#include "toolkit/pictures/Drawing.h"

#include <algorithm>

namespace vxa::simulator {
namespace {

// A box wholly outside comes back with its edges crossed, 120 to 100 for a box at 120 to 130 in a
// picture 100 wide, and the callers' loops then run zero times.
PixelBox Clipped(const RgbImage& image, PixelBox box) {
  return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, image.width),
          std::min(box.bottom, image.height)};
}

}  // namespace

void FillRect(RgbImage* image, PixelBox box, Rgb colour) {
  const PixelBox c = Clipped(*image, box);
  for (int y = c.top; y < c.bottom; ++y) {
    for (int x = c.left; x < c.right; ++x) image->Set(x, y, colour);
  }
}

void FillEllipse(RgbImage* image, PixelBox box, Rgb colour) {
  // Centre and radii come from the unclipped box, so a shape partly off the picture keeps its
  // form.
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  const double rx = (box.right - box.left) / 2.0;
  const double ry = (box.bottom - box.top) / 2.0;
  // An empty box would divide by zero below.
  if (rx <= 0 || ry <= 0) return;
  const PixelBox c = Clipped(*image, box);
  for (int y = c.top; y < c.bottom; ++y) {
    const double dy = (y + 0.5 - cy) / ry;
    for (int x = c.left; x < c.right; ++x) {
      const double dx = (x + 0.5 - cx) / rx;
      if (dx * dx + dy * dy <= 1.0) image->Set(x, y, colour);
    }
  }
  // Pixel centres miss the box's edges on very small boxes; the middle row and
  // column always reach them so the drawn face spans its whole rectangle.
  FillRect(image, {box.left, static_cast<int>(cy), box.right, static_cast<int>(cy) + 1}, colour);
  FillRect(image, {static_cast<int>(cx), box.top, static_cast<int>(cx) + 1, box.bottom}, colour);
}

void DrawOutline(RgbImage* image, PixelBox box, int thickness, Rgb colour) {
  FillRect(image, {box.left, box.top, box.right, box.top + thickness}, colour);
  FillRect(image, {box.left, box.bottom - thickness, box.right, box.bottom}, colour);
  FillRect(image, {box.left, box.top, box.left + thickness, box.bottom}, colour);
  FillRect(image, {box.right - thickness, box.top, box.right, box.bottom}, colour);
}

RgbImage Scaled(const RgbImage& source, int width, int height) {
  RgbImage result(width, height);
  if (source.width == 0 || source.height == 0) return result;
  for (int y = 0; y < height; ++y) {
    // Source rows [y0, y1) feed output row y. Shrinking 10 rows to 4 gives 0-2, 2-5, 5-7 and 7-10,
    // with no gap or overlap. Enlarging 2 to 5 gives row 1 the range 0-0, which max widens to one
    // row, so count is never zero.
    const int y0 = y * source.height / height;
    const int y1 = std::max(y0 + 1, (y + 1) * source.height / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * source.width / width;
      const int x1 = std::max(x0 + 1, (x + 1) * source.width / width);
      int sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = source.At(sx, sy);
          for (int i = 0; i < 3; ++i) sum[i] += p[i];
        }
      }
      const int count = (y1 - y0) * (x1 - x0);
      uint8_t* out = result.At(x, y);
      for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(sum[i] / count);
    }
  }
  return result;
}

// x and y may be negative: the part that falls off the target is skipped.
void Blit(RgbImage* target, const RgbImage& source, int x, int y) {
  for (int sy = 0; sy < source.height; ++sy) {
    const int ty = y + sy;
    if (ty < 0 || ty >= target->height) continue;
    for (int sx = 0; sx < source.width; ++sx) {
      const int tx = x + sx;
      if (tx < 0 || tx >= target->width) continue;
      const uint8_t* p = source.At(sx, sy);
      target->Set(tx, ty, {p[0], p[1], p[2]});
    }
  }
}

}  // namespace vxa::simulator
