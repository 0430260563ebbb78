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

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const std::u16string& text);

// Decodes the PNG, JPEG or BMP picture at |path| (opened as UTF-16 on
// Windows and as UTF-8 elsewhere) into RGB. On failure returns false with a
// short reason in *error.
bool LoadRgbImage(const std::u16string& path, RgbImage* image, std::string* error);

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_BACKGROUND_IMAGEFILE_H_
