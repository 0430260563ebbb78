/*
 * Decodes a JPEG into tightly packed 8-bit RGB through stb_image, whose implementation is compiled
 * here, and copies such pictures onto a grey canvas, clipped at its edges, so a test can move one
 * photo between frames.
 */
#include "tests/faces/TestPhoto.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include <algorithm>
#include <memory>

namespace vxa::faces {

bool LoadTestPhoto(const std::string& path, TestPhoto* photo, std::string* error) {
  int width = 0, height = 0, channels = 0;
  // The final 3 makes stb convert to RGB; channels still receives the file's own count, so the
  // size below uses 3.
  std::unique_ptr<uint8_t, void (*)(void*)> pixels(
      stbi_load(path.c_str(), &width, &height, &channels, 3), stbi_image_free);
  if (pixels == nullptr) {
    *error = "cannot read " + path + ": " + stbi_failure_reason();
    return false;
  }
  photo->width = static_cast<uint32_t>(width);
  photo->height = static_cast<uint32_t>(height);
  photo->rgb.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 3);
  return true;
}

TestPhoto PlacedOnCanvas(const TestPhoto* photo, uint32_t width, uint32_t height, int left,
                         int top) {
  TestPhoto canvas;
  canvas.width = width;
  canvas.height = height;
  canvas.rgb.assign(static_cast<size_t>(width) * height * 3, 128);
  if (photo == nullptr) return canvas;
  for (uint32_t y = 0; y < photo->height; ++y) {
    // Signed, since top and left may be negative: with left = -10, photo columns 0 to 9 are
    // skipped and column 10 lands on canvas column 0.
    const int row = top + static_cast<int>(y);
    if (row < 0 || row >= static_cast<int>(height)) continue;
    for (uint32_t x = 0; x < photo->width; ++x) {
      const int column = left + static_cast<int>(x);
      if (column < 0 || column >= static_cast<int>(width)) continue;
      std::copy_n(&photo->rgb[(static_cast<size_t>(y) * photo->width + x) * 3], 3,
                  &canvas.rgb[(static_cast<size_t>(row) * width + column) * 3]);
    }
  }
  return canvas;
}

}  // namespace vxa::faces
