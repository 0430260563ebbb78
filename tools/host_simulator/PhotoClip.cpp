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

#include "toolkit/faces/FaceFinder.h"
#include "toolkit/pictures/Drawing.h"

namespace vxa::simulator {
namespace {

class PhotoClip : public ClipSource {
 public:
  explicit PhotoClip(RgbImage picture) : picture_(std::move(picture)) {}

  bool OpenFinder(const std::string& libraryDir, std::string* notice) {
    std::string why;
    if (finder_.Open(libraryDir, 1, &why)) return true;
    *notice =
        "no faces: this build has no face cascade, and the face models cannot be used: " + why;
    return false;
  }

  bool Next(ClipFrame* frame) override {
    frame->picture = picture_;
    frame->faces.clear();
    if (!finder_.IsOpen()) return true;
    std::string ignored;  // A failed detection is a frame without one.
    finder_.Find(faces::FacePicture::Rgb(
                     picture_.pixels.data(), static_cast<size_t>(picture_.width) * 3,
                     static_cast<uint32_t>(picture_.width), static_cast<uint32_t>(picture_.height)),
                 settings_, &found_, &ignored);
    for (const faces::FoundFace& face : found_) {
      const faces::FaceBox& box = face.box;
      frame->faces.push_back({box.x, box.y, box.x + box.width, box.y + box.height});
    }
    return true;
  }

 private:
  const RgbImage picture_;
  faces::FaceFinder finder_;
  const faces::FinderSettings settings_;
  std::vector<faces::FoundFace> found_;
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
                                          const std::string& libraryDir, std::string* notice,
                                          std::string* error) {
  notice->clear();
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
  auto clip = std::make_unique<PhotoClip>(Filmed(photo, width, height));
  clip->OpenFinder(libraryDir, notice);
  return clip;
}

}  // namespace vxa::simulator
