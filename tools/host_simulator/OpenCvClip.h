#ifndef VXA_TOOLS_HOST_SIMULATOR_OPENCVCLIP_H_
#define VXA_TOOLS_HOST_SIMULATOR_OPENCVCLIP_H_

// A clip made from a file with OpenCV: a still photo becomes a slow pan and
// zoom over it, a video is read frame by frame; either is cropped to the
// clip's aspect and scaled to its size, and the faces are found on every frame
// with OpenCV's frontal face cascade.

#include <memory>
#include <string>

#include "tools/host_simulator/ClipSource.h"

namespace vxa::simulator {

// Null with a one-line |error| when the file is neither a picture nor a video
// OpenCV reads, or the face cascade is missing.
std::unique_ptr<ClipSource> OpenOpenCvClip(const std::string& path, int width, int height,
                                           int frames, std::string* error);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_OPENCVCLIP_H_
