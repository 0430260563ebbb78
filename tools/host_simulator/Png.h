#ifndef VXA_TOOLS_HOST_SIMULATOR_PNG_H_
#define VXA_TOOLS_HOST_SIMULATOR_PNG_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/host_simulator/Image.h"

namespace vxa::simulator {

// False when the file cannot be written.
bool WritePng(const std::string& path, const RgbImage& image);
// The PNG file's bytes, for pages that carry their pictures inline; empty
// when encoding fails.
std::vector<uint8_t> EncodePng(const RgbImage& image);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_PNG_H_
