#include "tools/vxa-camera/CameraOutput.h"

#include "tools/vxa-camera/V4l2Device.h"

namespace vxa::camera {

namespace {

// pipewiresink offers its own pool upstream, and an element that takes it
// configures and activates it as any pool: the buffers PipeWire then hands
// out come without memory, and the sink crashes or sends consumers nothing
// (PipeWire 0.3.65). Offered no pool, the elements upstream use their own
// and the sink copies each frame into PipeWire's buffers itself.
GstPadProbeReturn RefuseAllocation(GstPad* /*pad*/, GstPadProbeInfo* info, gpointer /*data*/) {
  GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
  if (GST_QUERY_TYPE(query) != GST_QUERY_ALLOCATION) return GST_PAD_PROBE_OK;
  return GST_PAD_PROBE_HANDLED;  // Answered: no pool, no parameters.
}

}  // namespace

std::string CheckLoopbackSink(const std::string& device) {
  const V4l2DeviceInfo info = QueryV4l2Device(device);
  if (!info.exists) {
    return "no loopback device at " + device + ": " + info.error +
           " (load v4l2loopback first, see docs/camera.md)";
  }
  if (!info.isV4l2) return device + " is not a v4l2loopback device: " + info.error;
  if (info.driver != kLoopbackDriver) {
    return device + " is not a v4l2loopback device: its driver is '" + info.driver + "' (" +
           info.card + ")";
  }
  return "";
}

GstElement* MakeSink(const CameraOptions& options, bool live, std::string* error) {
  const bool pipewire = options.sinkKind == SinkKind::kPipeWire;
  GstElement* sink = gst_element_factory_make(pipewire ? "pipewiresink" : "v4l2sink", "output");
  if (sink == nullptr) {
    *error = pipewire ? "GStreamer has no pipewiresink (gstreamer1.0-pipewire)"
                      : "GStreamer has no v4l2sink (gstreamer1.0-plugins-good)";
    return nullptr;
  }
  // A live frame goes out as soon as it is ready: waiting for its time on
  // the clock would add the pipeline's latency to every frame.
  g_object_set(sink, "sync", live ? FALSE : TRUE, nullptr);
  if (!pipewire) {
    g_object_set(sink, "device", options.sinkDevice.c_str(), nullptr);
    return sink;
  }
  // The properties the desktop's camera portal and applications go by.
  GstStructure* properties = gst_structure_new(
      "properties", "media.class", G_TYPE_STRING, "Video/Source", "media.role", G_TYPE_STRING,
      "Camera", "node.name", G_TYPE_STRING, options.name.c_str(), "node.description", G_TYPE_STRING,
      options.name.c_str(), "node.nick", G_TYPE_STRING, options.name.c_str(), nullptr);
  gst_util_set_object_arg(G_OBJECT(sink), "mode", "provide");
  GstPad* pad = gst_element_get_static_pad(sink, "sink");
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, RefuseAllocation, nullptr, nullptr);
  gst_object_unref(pad);
  g_object_set(sink, "stream-properties", properties, "client-name", "vxa-camera", nullptr);
  gst_structure_free(properties);
  return sink;
}

std::string DescribeSink(const CameraOptions& options) {
  if (options.sinkKind == SinkKind::kV4l2Loopback) return options.sinkDevice;
  return "PipeWire camera \"" + options.name + "\"";
}

}  // namespace vxa::camera
