#ifndef VXA_TOOLS_HOST_SIMULATOR_PHOTOCLIP_H_
#define VXA_TOOLS_HOST_SIMULATOR_PHOTOCLIP_H_

// A still photo filmed by a camera held still, for builds without OpenCV
// (Windows): the photo read with stb (JPEG, PNG, BMP), cropped to the clip's
// aspect about its middle and scaled to its size, the same on every frame.
// The faces are those the face models find in it (toolkit/faces/FaceFinder.h)
// with ONNX Runtime and the models beside the library in |libraryDir|; this
// build has no cascade to stand in for them.

#include <memory>
#include <string>

#include "toolkit/pictures/ClipSource.h"

namespace vxa::simulator {

// Null with a one-line |error| when stb cannot read the file. Without the
// models the clip has no faces, and |notice| says so in one line.
std::unique_ptr<ClipSource> OpenPhotoClip(const std::string& path, int width, int height,
                                          const std::string& libraryDir, std::string* notice,
                                          std::string* error);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_PHOTOCLIP_H_
