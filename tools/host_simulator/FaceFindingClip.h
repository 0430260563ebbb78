#ifndef VXA_TOOLS_HOST_SIMULATOR_FACEFINDINGCLIP_H_
#define VXA_TOOLS_HOST_SIMULATOR_FACEFINDINGCLIP_H_

// A clip whose faces are those the host-side face tracker finds on its
// pictures, frame after frame, as a host's own detector hands them on;
// pictures and truth pass through as the clip made them. Footage gets its
// faces this way, and so does the built-in clip, so its truth judges the
// faces a host would really have.

#include <memory>
#include <string>

#include "toolkit/pictures/ClipSource.h"

namespace vxa::simulator {

// Null with a one-line |error| when the tracker cannot be made.
std::unique_ptr<ClipSource> WithFoundFaces(std::unique_ptr<ClipSource> clip, int width, int height,
                                           std::string* error);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_FACEFINDINGCLIP_H_
