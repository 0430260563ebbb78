// Reading the background picture named by the settings.
#ifndef VXA_SAMPLES_ENGINES_BACKGROUND_IMAGEFILE_H_
#define VXA_SAMPLES_ENGINES_BACKGROUND_IMAGEFILE_H_

#include <cstdint>
#include <string>

#include "samples/engines/common/CoverScale.h"

namespace vxa::samples {

// The path in settings data: UTF-16 code units, |size| bytes, up to the first
// terminator if there is one. A trailing odd byte is dropped; nothing past
// |size| bytes is read, and null data is an empty path.
std::u16string PathFromSettingsData(const void* data, uint32_t size);

// The largest picture a background takes: beyond it no screen gains, and a
// header claiming more is refused before anything is allocated for it.
inline constexpr int32_t kMaxPictureSide = 8192;
inline constexpr int64_t kMaxPicturePixels = 40'000'000;

// Decodes a PNG, JPEG or BMP file's bytes into RGB. Refuses, with "cannot
// decode the picture (why)" in *error, what stb cannot read, pictures above
// the bounds (read from the header before decoding) and files cut short.
bool DecodePicture(const uint8_t* data, size_t size, RgbImage* image, std::string* error);

// Reads the regular file at |path| (PictureFile.h) and decodes it. On
// failure returns false with a short reason in *error.
bool LoadRgbImage(const std::u16string& path, RgbImage* image, std::string* error);

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_BACKGROUND_IMAGEFILE_H_
