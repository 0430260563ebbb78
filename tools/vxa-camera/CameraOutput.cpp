/*
 * Checks and creates the v4l2loopback output and names the chosen sink for the log.
 */
#include "tools/vxa-camera/CameraOutput.h"

#include "tools/vxa-camera/V4l2Device.h"

namespace vxa::camera {

std::string CheckLoopbackSink(const std::string& device) {
  const V4l2DeviceInfo info = QueryV4l2Device(device);
  if (!info.exists) {
    return "no loopback device at " + device + ": " + info.error +
           " (load v4l2loopback first, see docs/camera.md)";
  }
  if (!info.isV4l2) return device + " is not a v4l2loopback device: " + info.error;
  // Any V4L2 device gets this far, a real camera included; only the driver name tells a loopback
  // device apart.
  if (info.driver != kLoopbackDriver) {
    return device + " is not a v4l2loopback device: its driver is '" + info.driver + "' (" +
           info.card + ")";
  }
  return "";
}

GstElement* MakeLoopbackSink(const std::string& device, bool live, std::string* error) {
  // Camera::OnError recognises the sink's errors by the element name "output", so both must change
  // together.
  GstElement* sink = gst_element_factory_make("v4l2sink", "output");
  if (sink == nullptr) {
    *error = "GStreamer has no v4l2sink (gstreamer1.0-plugins-good)";
    return nullptr;
  }
  // A live frame goes out as soon as it is ready, as on PipeWire.
  g_object_set(sink, "device", device.c_str(), "sync", live ? FALSE : TRUE, nullptr);
  return sink;
}

std::string DescribeSink(const CameraOptions& options) {
  if (options.sinkKind == SinkKind::kV4l2Loopback) return options.sinkDevice;
  return "PipeWire camera \"" + options.name + "\"";
}

}  // namespace vxa::camera
