#ifndef VXA_TOOLS_VXA_CAMERA_CAMERAOUTPUT_H_
#define VXA_TOOLS_VXA_CAMERA_CAMERAOUTPUT_H_

// Where the processed frames go: a PipeWire camera node applications list
// (media class Video/Source, role Camera, described by the camera's name), or
// a v4l2loopback device that applications open as /dev/videoN.

#include <gst/gst.h>

#include <string>

#include "tools/vxa-camera/CameraOptions.h"

namespace vxa::camera {

// For a v4l2 sink: "" when the device is a v4l2loopback device, else the one
// line that says what it is instead.
std::string CheckLoopbackSink(const std::string& device);

// The sink element (floating), or null with a reason in |error|. |live|:
// frames are sent as soon as they are made; otherwise at their timestamps.
GstElement* MakeSink(const CameraOptions& options, bool live, std::string* error);

// "PipeWire camera "NAME"" or "/dev/video10", for the log.
std::string DescribeSink(const CameraOptions& options);

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_CAMERAOUTPUT_H_
