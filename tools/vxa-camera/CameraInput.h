#ifndef VXA_TOOLS_VXA_CAMERA_CAMERAINPUT_H_
#define VXA_TOOLS_VXA_CAMERA_CAMERAINPUT_H_

// The camera's input as a bin with one "src" pad giving NV12 or YUY2: the
// input's own frames where it offers one of them at the wanted size and rate,
// otherwise decoded, converted, scaled or re-timed to it.

#include <gst/gst.h>

#include <string>

#include "tools/vxa-camera/CameraOptions.h"

namespace vxa::camera {

struct InputBin {
  GstElement* bin = nullptr;  // Floating; null on failure.
  std::string description;    // "/dev/video0", "the test card", ... for the log.
  bool converts = false;      // Whether converters sit between the input and the pad.
  std::string error;          // Why there is no bin.
  int exitCode = 0;           // With |error|.
};

// Checks that the input is there (the camera, the file), without opening a
// stream. Returns "" or a one-line reason. For kFirstCamera, fills in the
// device found.
std::string CheckInputPresent(CameraOptions* options);

// Whether |options|'s input is a live one (a camera or the test card), whose
// frames come when they are made; a file is played at its own pace.
bool IsLiveInput(const CameraOptions& options);

// The caps the camera is to give: NV12 or YUY2 with the size and rate asked.
GstCaps* WantedCaps(const CameraOptions& options);

InputBin MakeInputBin(const CameraOptions& options);

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_CAMERAINPUT_H_
