#ifndef VXA_TOOLS_VXA_CAMERA_TESTSOURCE_H_
#define VXA_TOOLS_VXA_CAMERA_TESTSOURCE_H_

// The test card as a live GStreamer source: an appsrc that gives the card as
// NV12 at the chosen size and rate, each frame made when it is due on the
// pipeline's clock, timestamped with that moment and stamped with it in its
// time code (absolute clock time: CLOCK_MONOTONIC nanoseconds under the
// system clock, which the pipeline is then to use).

#include <gst/gst.h>

namespace vxa::camera {

// A new floating appsrc element, or null when GStreamer has none.
GstElement* MakeTestSource(int width, int height, int fps);

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_TESTSOURCE_H_
