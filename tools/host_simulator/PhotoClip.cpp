#include "tools/host_simulator/PhotoClip.h"

#include <algorithm>
#include <vector>

// Static, so a program that has stb's decoder of its own still links.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_WINDOWS_UTF8  // |path| is UTF-8 on every platform.
#include <stb_image.h>

#include "toolkit/pictures/Drawing.h"

namespace vxa::simulator {
namespace {

class PhotoClip : public ClipSource {
 public:
  explicit PhotoClip(RgbImage picture) : picture_(std::move(picture)) {}

  bool Next(ClipFrame* frame) override {
    frame->picture = picture_;
    frame->faces.clear();  // Footage knows no faces: the host finds them.
    frame->hasTruth = false;
    return true;
  }

 private:
  const RgbImage picture_;
};

// The middle of |photo| at the aspect of |width| x |height|, scaled to it.
RgbImage Filmed(const RgbImage& photo, int width, int height) {
  int cropWidth = photo.width;
  int cropHeight = static_cast<int>(static_cast<long long>(photo.width) * height / width);
  if (cropHeight > photo.height) {
    cropHeight = photo.height;
    cropWidth = static_cast<int>(static_cast<long long>(photo.height) * width / height);
  }
  cropWidth = std::max(1, cropWidth);
  cropHeight = std::max(1, cropHeight);
  RgbImage crop(cropWidth, cropHeight);
  const int left = (photo.width - cropWidth) / 2;
  const int top = (photo.height - cropHeight) / 2;
  for (int y = 0; y < cropHeight; ++y) {
    std::copy_n(photo.At(left, top + y), static_cast<size_t>(cropWidth) * 3, crop.At(0, y));
  }
  return Scaled(crop, width, height);
}

}  // namespace

std::unique_ptr<ClipSource> OpenPhotoClip(const std::string& path, int width, int height,
                                          std::string* error) {
  int photoWidth = 0, photoHeight = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &photoWidth, &photoHeight, &channels, 3);
  if (pixels == nullptr) {
    *error = "cannot read " + path + " as a picture (" + stbi_failure_reason() +
             "); this build, without OpenCV, reads still pictures only (JPEG, PNG, BMP)";
    return nullptr;
  }
  RgbImage photo(photoWidth, photoHeight);
  std::copy_n(pixels, photo.pixels.size(), photo.pixels.begin());
  stbi_image_free(pixels);
  return std::make_unique<PhotoClip>(Filmed(photo, width, height));
}

}  // namespace vxa::simulator
