#ifndef VXA_TOOLS_VXA_CAMERA_V4L2DEVICE_H_
#define VXA_TOOLS_VXA_CAMERA_V4L2DEVICE_H_

// What a /dev/videoN node is, from the driver's own answer (VIDIOC_QUERYCAP):
// a camera to read from, or a v4l2loopback device to write to.

#include <string>

namespace vxa::camera {

struct V4l2DeviceInfo {
  bool exists = false;
  bool isV4l2 = false;  // It answered VIDIOC_QUERYCAP.
  bool captures = false;
  bool outputs = false;
  std::string driver;
  std::string card;
  std::string error;  // Why it could not be opened or asked, when it could not.
};

// The driver name v4l2loopback gives.
inline constexpr char kLoopbackDriver[] = "v4l2 loopback";

V4l2DeviceInfo QueryV4l2Device(const std::string& path);

// The first /dev/videoN (lowest N) that captures video and is no loopback
// device (a loopback device is some program's output, perhaps this one's);
// empty when there is none.
std::string FirstCamera();

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_V4L2DEVICE_H_
