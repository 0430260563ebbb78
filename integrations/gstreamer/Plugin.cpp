// The "vxasolution" plugin: the library's host element and, where the build
// has OpenCV, a face detector to feed it.
#include <gst/gst.h>

#include "integrations/gstreamer/VxaSolutionFilter.h"
#if defined(VXA_GST_WITH_FACE_DETECT)
#include "integrations/gstreamer/VxaFaceDetect.h"
#endif

// GST_PLUGIN_DEFINE reads these three as macros.
#define PACKAGE "VXASolution"                     // NOLINT(cppcoreguidelines-macro-usage)
#define GST_PACKAGE_NAME "VXASolution"            // NOLINT(cppcoreguidelines-macro-usage)
#define GST_PACKAGE_ORIGIN "VXASolution project"  // NOLINT(cppcoreguidelines-macro-usage)

namespace {

gboolean InitPlugin(GstPlugin* plugin) {
  gboolean registered = GST_ELEMENT_REGISTER(vxasolution, plugin);
#if defined(VXA_GST_WITH_FACE_DETECT)
  registered = GST_ELEMENT_REGISTER(vxafacedetect, plugin) && registered;
#endif
  return registered;
}

}  // namespace

// GStreamer's macro casts its string literals to char* (clang warns).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-qual"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, vxasolution,
                  "Automatic framing and background replacement through VXASolution", InitPlugin,
                  VXA_GST_VERSION, "Proprietary", GST_PACKAGE_NAME, GST_PACKAGE_ORIGIN)
#pragma GCC diagnostic pop
