#ifndef VXA_TESTS_FACES_TESTPHOTO_H_
#define VXA_TESTS_FACES_TESTPHOTO_H_

// The real photo the face tests look at (one footballer, a blurred crowd),
// and frames made of it for the finder.

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/faces/FacePicture.h"

namespace vxa::faces {

struct TestPhoto {
  std::vector<uint8_t> rgb;
  uint32_t width = 0;
  uint32_t height = 0;

  [[nodiscard]] FacePicture Picture() const {
    return FacePicture::Rgb(rgb.data(), static_cast<size_t>(width) * 3, width, height);
  }
};

// His face in the photo (548x342), as drawn boxes showed it.
constexpr float kPhotoFaceX = 240, kPhotoFaceY = 114, kPhotoFaceSize = 36;

// False with the reason when |path| is no picture stb reads.
bool LoadTestPhoto(const std::string& path, TestPhoto* photo, std::string* error);

// A |width| x |height| grey frame with |photo| at (left, top); null photo: grey only.
TestPhoto PlacedOnCanvas(const TestPhoto* photo, uint32_t width, uint32_t height, int left,
                         int top);

}  // namespace vxa::faces

#endif  // VXA_TESTS_FACES_TESTPHOTO_H_
