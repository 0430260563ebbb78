#include "tools/host_simulator/Png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace vxa::simulator {

bool WritePng(const std::string& path, const RgbImage& image) {
  // Speed over size: a run writes every frame.
  stbi_write_png_compression_level = 3;
  return stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(),
                        image.width * 3) != 0;
}

}  // namespace vxa::simulator
