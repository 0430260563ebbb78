/*
 * Opens a video node just long enough to ask its driver what it can do, and turns the answer or
 * the errno into a V4l2DeviceInfo. FirstCamera runs that query on the nodes in rising order and
 * stops at the first match.
 */
#include "tools/vxa-camera/V4l2Device.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vxa::camera {

namespace {

// Device nodes the kernel numbers from 0; 64 is what videodev allows by default.
constexpr int kHighestVideoNode = 63;

// The driver's text fields have a fixed size, so the length stops at a terminator or at the
// field's end.
std::string Text(const __u8* bytes, size_t size) {
  const char* text = reinterpret_cast<const char*>(bytes);
  return {text, strnlen(text, size)};
}

}  // namespace

V4l2DeviceInfo QueryV4l2Device(const std::string& path) {
  V4l2DeviceInfo info;
  // Non-blocking: a busy camera must not hold the answer up.
  const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // These three mean no node, or a node with no device behind it; other errors, such as EACCES,
    // show that something is there.
    info.exists = errno != ENOENT && errno != ENODEV && errno != ENXIO;
    info.error = std::strerror(errno);
    return info;
  }
  info.exists = true;
  v4l2_capability capability{};
  if (ioctl(fd, VIDIOC_QUERYCAP, &capability) != 0) {
    // errno is read before close, which may overwrite it.
    info.error = errno == ENOTTY ? "not a V4L2 device" : std::strerror(errno);
    close(fd);
    return info;
  }
  close(fd);
  info.isV4l2 = true;
  info.driver = Text(capability.driver, sizeof capability.driver);
  info.card = Text(capability.card, sizeof capability.card);
  // |capabilities| covers the whole physical device, |device_caps| this node alone. Without the
  // choice, a camera's metadata node would pass for one that captures video.
  const __u32 caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0
                         ? capability.device_caps
                         : capability.capabilities;
  info.captures = (caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
  info.outputs = (caps & (V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_VIDEO_OUTPUT_MPLANE)) != 0;
  return info;
}

std::string FirstCamera() {
  for (int node = 0; node <= kHighestVideoNode; ++node) {
    std::string path = "/dev/video" + std::to_string(node);
    if (access(path.c_str(), F_OK) != 0) continue;
    const V4l2DeviceInfo info = QueryV4l2Device(path);
    // A node that could not be opened or asked has |captures| false, so the search moves on.
    if (info.captures && info.driver != kLoopbackDriver) return path;
  }
  return "";
}

}  // namespace vxa::camera
