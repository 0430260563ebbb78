#ifndef VXA_TOOLS_HOST_SIMULATOR_OPENCVCLIP_H_
#define VXA_TOOLS_HOST_SIMULATOR_OPENCVCLIP_H_

// A clip made from a file with OpenCV: a still photo is filmed as by a
// hand-held camera that sways and zooms but keeps the photo's faces in view,
// a video is read frame by frame; either is cropped to the clip's aspect and
// scaled to its size. Its frames carry no faces: those come from the face
// finder a host runs on them (FaceFindingClip.h).

#include <memory>
#include <string>

#include "toolkit/pictures/ClipSource.h"

namespace vxa::simulator {

// Null with a one-line |error| when the file is neither a picture nor a video
// OpenCV reads, or no face finder can be had for a photo's faces (the face
// models beside the library in |libraryDir|, else the face cascade).
std::unique_ptr<ClipSource> OpenOpenCvClip(const std::string& path, int width, int height,
                                           const std::string& libraryDir, std::string* error);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_OPENCVCLIP_H_
