#ifndef VXA_TOOLKIT_FACES_FACEPICTURE_H_
#define VXA_TOOLKIT_FACES_FACEPICTURE_H_

// A frame as the face finder reads it, in whatever the host holds: NV12 or
// YUY2 (BT.601, video range) as cameras give them, packed RGB as a decoded
// picture, or a luma plane alone (read as grey).
//
//   FacePicture picture = FacePicture::Nv12(y, width, uv, width, width, height);

#include <cstddef>
#include <cstdint>

namespace vxa::faces {

enum class PictureLayout { kNv12, kYuy2, kRgb, kLuma };

struct FacePicture {
  PictureLayout layout = PictureLayout::kLuma;
  const uint8_t* data = nullptr;    // Y plane, YUY2 or RGB bytes, luma.
  size_t stride = 0;                // Bytes from one row to the next.
  const uint8_t* chroma = nullptr;  // NV12's interleaved UV plane.
  size_t chromaStride = 0;
  int lumaStep = 1;  // kLuma: bytes from one sample to the next.
  uint32_t width = 0;
  uint32_t height = 0;

  static FacePicture Nv12(const uint8_t* y, size_t yStride, const uint8_t* uv, size_t uvStride,
                          uint32_t width, uint32_t height) {
    return {PictureLayout::kNv12, y, yStride, uv, uvStride, 1, width, height};
  }
  static FacePicture Yuy2(const uint8_t* data, size_t stride, uint32_t width, uint32_t height) {
    return {PictureLayout::kYuy2, data, stride, nullptr, 0, 2, width, height};
  }
  static FacePicture Rgb(const uint8_t* data, size_t stride, uint32_t width, uint32_t height) {
    return {PictureLayout::kRgb, data, stride, nullptr, 0, 3, width, height};
  }
  static FacePicture Luma(const uint8_t* data, size_t stride, int step, uint32_t width,
                          uint32_t height) {
    return {PictureLayout::kLuma, data, stride, nullptr, 0, step, width, height};
  }
};

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_FACEPICTURE_H_
