#ifndef VXA_TOOLS_HOST_SIMULATOR_PHOTOCLIP_H_
#define VXA_TOOLS_HOST_SIMULATOR_PHOTOCLIP_H_

// A still photo filmed by a camera held still, for builds without OpenCV
// (Windows): the photo read with stb (JPEG, PNG, BMP), cropped to the clip's
// aspect about its middle and scaled to its size, the same on every frame.
// Its frames carry no faces: those come from the face finder a host runs on
// them (FaceFindingClip.h).

#include <memory>
#include <string>

#include "toolkit/pictures/ClipSource.h"

namespace vxa::simulator {

// Null with a one-line |error| when stb cannot read the file.
std::unique_ptr<ClipSource> OpenPhotoClip(const std::string& path, int width, int height,
                                          std::string* error);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_PHOTOCLIP_H_
