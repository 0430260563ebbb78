#ifndef VXA_TOOLKIT_PICTURES_IMAGE_H_
#define VXA_TOOLKIT_PICTURES_IMAGE_H_

// The simulator draws and writes pictures in 8-bit RGB; only the frames handed
// to the library are in the host's YUV formats.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxa::simulator {

struct Rgb {
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3, rows top to bottom.

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {}

  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
  [[nodiscard]] const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * 3];
  }
  void Set(int x, int y, Rgb c) {
    uint8_t* p = At(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
};

// A face in pixels of its frame: [left, right) x [top, bottom).
struct PixelBox {
  int left;
  int top;
  int right;
  int bottom;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLKIT_PICTURES_IMAGE_H_
