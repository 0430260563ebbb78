#ifndef VXA_TOOLS_VXA_CAMERA_CAMERAOUTPUT_H_
#define VXA_TOOLS_VXA_CAMERA_CAMERAOUTPUT_H_

// The v4l2loopback device that applications open as /dev/videoN, the other
// place the processed frames can go (PipeWireOutput.h has the first).

#include <gst/gst.h>

#include <string>

#include "tools/vxa-camera/CameraOptions.h"

namespace vxa::camera {

// For a v4l2 sink: "" when the device is a v4l2loopback device, else the one
// line that says what it is instead.
std::string CheckLoopbackSink(const std::string& device);

// v4l2sink on |device| (floating), or null with a reason in |error|.
// |live|: frames are sent as soon as they are made; otherwise at their
// timestamps.
GstElement* MakeLoopbackSink(const std::string& device, bool live, std::string* error);

// "PipeWire camera "NAME"" or "/dev/video10", for the log.
std::string DescribeSink(const CameraOptions& options);

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_CAMERAOUTPUT_H_
