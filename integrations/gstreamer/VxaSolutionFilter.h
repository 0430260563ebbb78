#ifndef VXA_INTEGRATIONS_GSTREAMER_VXASOLUTIONFILTER_H_
#define VXA_INTEGRATIONS_GSTREAMER_VXASOLUTIONFILTER_H_

// The "vxasolution" element: a video filter that hosts one solution object of
// the library and runs every frame through it, faces included.

#include <gst/gst.h>

G_BEGIN_DECLS

GType vxa_solution_get_type(void);
#define VXA_TYPE_SOLUTION (vxa_solution_get_type())
GST_ELEMENT_REGISTER_DECLARE(vxasolution);

G_END_DECLS

#endif  // VXA_INTEGRATIONS_GSTREAMER_VXASOLUTIONFILTER_H_
