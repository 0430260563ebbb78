#include "toolkit/pictures/YuvFrame.h"

#include <algorithm>

#include "VXASolution.h"

namespace vxa::simulator {
namespace {

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

uint8_t LumaOf(const uint8_t* p) {
  return static_cast<uint8_t>(16 + ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8));
}

// Chroma of the average of up to four pixels.
void ChromaOf(int r, int g, int b, uint8_t* u, uint8_t* v) {
  *u = Clamp(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
  *v = Clamp(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
}

void ToRgb(int y, int u, int v, uint8_t* out) {
  const int c = y - 16;
  const int d = u - 128;
  const int e = v - 128;
  out[0] = Clamp((298 * c + 409 * e + 128) >> 8);
  out[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
  out[2] = Clamp((298 * c + 516 * d + 128) >> 8);
}

}  // namespace

uint32_t FourccOf(PixelFormat format) {
  return format == PixelFormat::kNv12 ? kVxaFourccNv12 : kVxaFourccYuy2;
}

uint32_t StrideOf(PixelFormat format, int width) {
  return static_cast<uint32_t>(format == PixelFormat::kNv12 ? width : width * 2);
}

size_t FrameBytes(PixelFormat format, int width, int height) {
  const size_t pixels = static_cast<size_t>(width) * height;
  return format == PixelFormat::kNv12 ? pixels * 3 / 2 : pixels * 2;
}

void RgbToFrame(const RgbImage& image, PixelFormat format, std::vector<uint8_t>* frame) {
  const int w = image.width;
  const int h = image.height;
  frame->resize(FrameBytes(format, w, h));
  uint8_t* out = frame->data();
  if (format == PixelFormat::kNv12) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) out[static_cast<size_t>(y) * w + x] = LumaOf(image.At(x, y));
    }
    uint8_t* uv = out + static_cast<size_t>(w) * h;
    for (int y = 0; y < h; y += 2) {
      for (int x = 0; x < w; x += 2) {
        int r = 0, g = 0, b = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            const uint8_t* p = image.At(x + dx, y + dy);
            r += p[0];
            g += p[1];
            b += p[2];
          }
        }
        uint8_t* pair = uv + static_cast<size_t>(y / 2) * w + x;
        ChromaOf(r / 4, g / 4, b / 4, &pair[0], &pair[1]);
      }
    }
    return;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = out + static_cast<size_t>(y) * w * 2;
    for (int x = 0; x < w; x += 2) {
      const uint8_t* p0 = image.At(x, y);
      const uint8_t* p1 = image.At(x + 1, y);
      uint8_t* quad = row + x * 2;
      quad[0] = LumaOf(p0);
      quad[2] = LumaOf(p1);
      ChromaOf((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2, (p0[2] + p1[2]) / 2, &quad[1], &quad[3]);
    }
  }
}

void FrameToRgb(const uint8_t* frame, PixelFormat format, int width, int height, RgbImage* image) {
  *image = RgbImage(width, height);
  if (format == PixelFormat::kNv12) {
    const uint8_t* uv = frame + static_cast<size_t>(width) * height;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* pair = uv + static_cast<size_t>(y / 2) * width + (x & ~1);
        ToRgb(frame[static_cast<size_t>(y) * width + x], pair[0], pair[1], image->At(x, y));
      }
    }
    return;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = frame + static_cast<size_t>(y) * width * 2;
    for (int x = 0; x < width; ++x) {
      const uint8_t* quad = row + (x & ~1) * 2;
      ToRgb(row[x * 2], quad[1], quad[3], image->At(x, y));
    }
  }
}

}  // namespace vxa::simulator
