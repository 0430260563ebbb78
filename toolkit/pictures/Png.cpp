/*
 * Encodes RGB images as PNG through stb_image_write, whose implementation is compiled here;
 * WritePng goes to a file, while EncodePng collects the bytes in memory through AppendBytes.
 */
#include "toolkit/pictures/Png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace vxa::simulator {
namespace {

// stb passes back the context pointer it was given, here EncodePng's byte vector.
void AppendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  const auto* begin = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image) {
  // Speed over size: a run writes every frame.
  stbi_write_png_compression_level = 3;
  return stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(),
                        image.width * 3) != 0;
}

std::vector<uint8_t> EncodePng(const RgbImage& image) {
  std::vector<uint8_t> bytes;
  // The level is a global of stb, so each function sets it before encoding.
  stbi_write_png_compression_level = 3;
  if (stbi_write_png_to_func(&AppendBytes, &bytes, image.width, image.height, 3,
                             image.pixels.data(), image.width * 3) == 0) {
    bytes.clear();
  }
  return bytes;
}

}  // namespace vxa::simulator
