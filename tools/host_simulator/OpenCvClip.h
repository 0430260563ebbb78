#ifndef VXA_TOOLS_HOST_SIMULATOR_OPENCVCLIP_H_
#define VXA_TOOLS_HOST_SIMULATOR_OPENCVCLIP_H_

// A clip made from a file with OpenCV: a still photo is filmed as by a
// hand-held camera that sways and zooms but keeps the photo's faces in view,
// a video is read frame by frame; either is cropped to the clip's aspect and
// scaled to its size. The faces are those a host's face tracker hands on
// (toolkit/faces/FaceTracker.h).

#include <memory>
#include <string>

#include "toolkit/pictures/ClipSource.h"

namespace vxa::simulator {

// Null with a one-line |error| when the file is neither a picture nor a video
// OpenCV reads, or no face finder can be had. Faces are found with the face
// models and ONNX Runtime beside the library in |libraryDir|; where they are
// missing with the face cascade, and |notice| says so in one line.
std::unique_ptr<ClipSource> OpenOpenCvClip(const std::string& path, int width, int height,
                                           const std::string& libraryDir, std::string* notice,
                                           std::string* error);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_OPENCVCLIP_H_
