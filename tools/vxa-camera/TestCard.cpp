/*
 * Paints a figure into an NV12 buffer by filling ellipses and rectangles from back to front, later
 * shapes covering earlier ones. TestCardFace works out the face's box from the card's size, and
 * DrawTestCard places the rest of the figure relative to that box, so it scales with the card.
 * Luma is decided for each pixel, chroma for each 2x2 block. The area of the time code is painted
 * last, so no shape can cover it.
 */
#include "tools/vxa-camera/TestCard.h"

#include <algorithm>
#include <cmath>

#include "tools/vxa-camera/Timecode.h"

namespace vxa::camera {

namespace {

struct Yuv {
  uint8_t y, u, v;
};

// BT.601, limited range.
Yuv FromRgb(int r, int g, int b) {
  const auto clamp = [](double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
  };
  // Black gives 16, 128, 128 and white 235, 128, 128: the weights in each chroma row sum to zero,
  // so greys carry no colour.
  return {clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b),
          clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b),
          clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b)};
}

class Nv12Canvas {
 public:
  // One luma byte a pixel, then a U,V pair for each 2x2 block: a 4x2 card takes 8 + 4 = 12 bytes.
  Nv12Canvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 3 / 2) {}

  void Fill(Yuv colour) {
    const size_t lumaSize = static_cast<size_t>(width_) * height_;
    std::fill(pixels_.begin(), pixels_.begin() + static_cast<std::ptrdiff_t>(lumaSize), colour.y);
    for (size_t i = lumaSize; i + 1 < pixels_.size(); i += 2) {
      pixels_[i] = colour.u;
      pixels_[i + 1] = colour.v;
    }
  }

  // The ellipse around centre (cx, cy) with radii rx, ry; a chroma sample
  // takes the colour when its 2x2 block's middle lies inside.
  void FillEllipse(double cx, double cy, double rx, double ry, Yuv colour) {
    const auto inside = [&](double x, double y) {
      const double dx = (x - cx) / rx;
      const double dy = (y - cy) / ry;
      return dx * dx + dy * dy <= 1.0;
    };
    FillWhere(cx - rx, cy - ry, cx + rx, cy + ry, colour, inside);
  }

  void FillRect(double left, double top, double right, double bottom, Yuv colour) {
    FillWhere(left, top, right, bottom, colour, [](double, double) { return true; });
  }

  // Moves the buffer out, so nothing may be drawn on the canvas afterwards.
  std::vector<uint8_t> Take() { return std::move(pixels_); }

 private:
  // Clips the box to the card, so a shape may reach past the edges, then asks |inside| about the
  // centre of each pixel left.
  template <typename Inside>
  void FillWhere(double left, double top, double right, double bottom, Yuv colour,
                 const Inside& inside) {
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(bottom)));
    uint8_t* uv = pixels_.data() + static_cast<size_t>(width_) * height_;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (inside(x + 0.5, y + 0.5)) pixels_[static_cast<size_t>(y) * width_ + x] = colour.y;
        // The block's top-left pixel acts for the whole block; the block's middle is one pixel
        // right of and below that pixel's corner.
        if (x % 2 == 0 && y % 2 == 0 && inside(x + 1.0, y + 1.0)) {
          // Since x is even, x / 2 pairs of two bytes make an offset of x: pixel (6, 4) has its
          // pair in chroma row 2 at byte 6.
          uint8_t* sample = uv + static_cast<size_t>(y / 2) * width_ + x;
          sample[0] = colour.u;
          sample[1] = colour.v;
        }
      }
    }
  }

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace

PixelBox TestCardFace(int width, int height) {
  // The face is a fifth of the card's width, a little above the middle.
  const double faceWidth = width * 0.22;
  const double faceHeight = faceWidth * 1.3;
  const double cx = width / 2.0;
  const double cy = height * 0.42;
  // The casts cut the fractions off: on a 1280x720 card the box is 499, 119, 780, 485.
  return {static_cast<int>(cx - faceWidth / 2), static_cast<int>(cy - faceHeight / 2),
          static_cast<int>(cx + faceWidth / 2), static_cast<int>(cy + faceHeight / 2)};
}

std::vector<uint8_t> DrawTestCard(int width, int height) {
  Nv12Canvas card(width, height);
  card.Fill(FromRgb(70, 110, 90));
  const PixelBox face = TestCardFace(width, height);
  // Measured from the whole-pixel box, not the fractions behind it, so the drawn face agrees with
  // what TestCardFace reports.
  const double fw = face.right - face.left;
  const double fh = face.bottom - face.top;
  const double cx = (face.left + face.right) / 2.0;
  const double cy = (face.top + face.bottom) / 2.0;
  // Shoulders: the top of an ellipse, and the body below its middle.
  const Yuv shirt = FromRgb(40, 60, 120);
  // The ellipse's top is 0.3 fh below the face's middle, above the chin at 0.5 fh; the face, drawn
  // later, covers the overlap.
  card.FillEllipse(cx, cy + fh, fw * 1.2, fh * 0.7, shirt);
  card.FillRect(cx - fw * 1.2, cy + fh, cx + fw * 1.2, height, shirt);
  // Hair behind the face, then the face.
  card.FillEllipse(cx, cy - fh / 10, fw / 2 + fw / 17, fh / 2 + fh / 45, FromRgb(60, 40, 30));
  card.FillEllipse(cx, cy, fw / 2, fh / 2, FromRgb(225, 180, 150));
  const double eyeY = cy - fh / 8;
  for (const int side : {-1, 1}) {
    const double eyeX = cx + side * fw / 5;
    card.FillEllipse(eyeX, eyeY - fh / 9, fw / 9, fh / 40 + 1, FromRgb(70, 50, 40));  // Brow.
    card.FillEllipse(eyeX, eyeY, fw / 10, fh / 24, FromRgb(240, 240, 240));
    card.FillEllipse(eyeX, eyeY, fh / 28, fh / 28, FromRgb(30, 30, 40));
  }
  card.FillEllipse(cx, cy + fh / 10, fw / 14, fh / 20, FromRgb(190, 140, 110));  // Nose.
  card.FillEllipse(cx, cy + fh / 4, fw / 6, fh / 28, FromRgb(150, 70, 70));      // Mouth.
  // Where the time code goes: black, without colour, so it reads as grey levels.
  const TimecodeStrip strip = TimecodeStripFor(width, height);
  // Black is luma 16, the shade of a zero bit. WriteTimecode changes luma only, so the neutral
  // chroma set here stays under the stamped blocks.
  card.FillRect(0, 0, strip.blockWidth * kTimecodeBits, strip.blockHeight, FromRgb(0, 0, 0));
  return card.Take();
}

}  // namespace vxa::camera
