#ifndef VXA_TOOLS_VXA_CAMERA_PIPEWIRESINK_H_
#define VXA_TOOLS_VXA_CAMERA_PIPEWIRESINK_H_

// The pipeline's end for the PipeWire camera: an appsink whose callback, on
// the streaming thread, hands each frame to a PipeWireOutput (telling it the
// format first, and again whenever the caps change).

#include <gst/gst.h>

#include "tools/vxa-camera/PipeWireOutput.h"

namespace vxa::camera {

// A floating appsink named "output"; |output| must outlive its streaming.
// |live|: frames go out as soon as they are made; otherwise at their
// timestamps.
GstElement* MakePipeWireSink(PipeWireOutput* output, bool live);

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_PIPEWIRESINK_H_
