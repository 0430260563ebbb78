#ifndef VXA_INTEGRATIONS_GSTREAMER_VIDEOPADS_H_
#define VXA_INTEGRATIONS_GSTREAMER_VIDEOPADS_H_

#include <gst/gst.h>
#include <gst/video/video.h>

namespace vxa::gst {

// The sink and source pads of both elements: the two formats the engines take.
inline void AddNv12Yuy2PadTemplates(GstElementClass* elementClass) {
  g_autoptr(GstCaps) caps = gst_caps_from_string(GST_VIDEO_CAPS_MAKE("{ NV12, YUY2 }"));
  gst_element_class_add_pad_template(
      elementClass, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
  gst_element_class_add_pad_template(
      elementClass, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
}

}  // namespace vxa::gst

#endif  // VXA_INTEGRATIONS_GSTREAMER_VIDEOPADS_H_
