#ifndef VXA_INTEGRATIONS_GSTREAMER_VXAFACEDETECT_H_
#define VXA_INTEGRATIONS_GSTREAMER_VXAFACEDETECT_H_

// The "vxafacedetect" element: finds faces in NV12 and YUY2 frames and
// attaches them as "face" region-of-interest metas, leaving the pixels alone.

#include <gst/gst.h>

G_BEGIN_DECLS

GType vxa_face_detect_get_type(void);
#define VXA_TYPE_FACE_DETECT (vxa_face_detect_get_type())
GST_ELEMENT_REGISTER_DECLARE(vxafacedetect);

G_END_DECLS

#endif  // VXA_INTEGRATIONS_GSTREAMER_VXAFACEDETECT_H_
