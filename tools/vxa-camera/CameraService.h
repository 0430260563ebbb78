#ifndef VXA_TOOLS_VXA_CAMERA_CAMERASERVICE_H_
#define VXA_TOOLS_VXA_CAMERA_CAMERASERVICE_H_

// The running camera: input -> face finder -> vxasolution -> camera node or
// loopback device, on one streaming thread with no queue between, so a frame
// waits for nothing but the work done on it. Follows the input when it goes
// (a camera unplugged, a PipeWire camera that stops) and comes back, and
// ends on SIGINT or SIGTERM with the pipeline stopped, so the camera node is
// gone from PipeWire when the program is.

#include "tools/vxa-camera/CameraOptions.h"
#include "tools/vxa-camera/PluginSearch.h"

namespace vxa::camera {

// Runs until the camera ends; returns the exit code (ExitCodes.h). Says what
// it does on stderr, a line each time. GStreamer must be initialised.
int RunCamera(CameraOptions options, const PluginPlace& plugin);

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_CAMERASERVICE_H_
