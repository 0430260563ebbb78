#ifndef VXA_TOOLS_HOST_SIMULATOR_FACEFINDINGCLIP_H_
#define VXA_TOOLS_HOST_SIMULATOR_FACEFINDINGCLIP_H_

// A clip whose faces are those the host-side face finder finds on its
// pictures, frame after frame, as a host's own finder hands them on;
// pictures and truth pass through as the clip made them. Footage gets its
// faces this way, and so does the built-in clip, so its truth judges the
// faces a host would really have.

#include <memory>
#include <string>

#include "toolkit/pictures/ClipSource.h"

namespace vxa::simulator {

// Wraps |*clip| in the finder: the face models and ONNX Runtime beside the
// library in |libraryDir|, or where they cannot be used and this build has
// the face cascade, the cascade, which |notice| then says in one line.
// False with a one-line |error|, |*clip| untouched, when no finder can be
// had.
bool FindFacesOn(std::unique_ptr<ClipSource>* clip, const std::string& libraryDir,
                 std::string* notice, std::string* error);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_FACEFINDINGCLIP_H_
