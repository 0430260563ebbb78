#ifndef VXA_TOOLKIT_PICTURES_PNG_H_
#define VXA_TOOLKIT_PICTURES_PNG_H_

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

// False when the file cannot be written.
bool WritePng(const std::string& path, const RgbImage& image);
// The PNG file's bytes, for pages that carry their pictures inline; empty
// when encoding fails.
std::vector<uint8_t> EncodePng(const RgbImage& image);

}  // namespace vxa::simulator

#endif  // VXA_TOOLKIT_PICTURES_PNG_H_
