#ifndef VXA_INTEGRATIONS_GSTREAMER_FILTERSTATE_H_
#define VXA_INTEGRATIONS_GSTREAMER_FILTERSTATE_H_

// What the vxasolution element keeps between calls, apart from the GObject
// parts: the loaded library and its object, the frame layout chosen at caps
// time with its copy buffers, and the per-frame face record.

#include <gst/video/video.h>

#include <string>
#include <vector>

#include "VXASolution.h"
#include "toolkit/geometry/LibraryFrame.h"
#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::gst {

// The element's frames are laid out as the toolkit's geometry says.
using geometry::LibraryLayout;

struct FilterState {
  std::string libraryDir;  // Under the object lock.
  tools::SolutionLibrary library;
  tools::UniqueSolution solution;

  LibraryLayout layout;
  bool formatGiven = false;  // |layout| was given to the solution object.
  std::vector<uint8_t> packedSource;
  std::vector<uint8_t> packedDestination;

  FrameMetadata metadata{};
  FaceRect sentFaces[kVxaMaxFaces]{};
  uint32_t sentFaceCount = 0;
};

// Fills state.metadata with the first kVxaMaxFaces face metas of |input|.
void CollectFaces(FilterState& state, GstBuffer* input, GQuark faceType);
// Gives |output| the region-of-interest metas of |input|: all as they came
// when the library left every face as sent; else only the faces, remapped,
// less those now outside the frame.
void AttachFaces(const FilterState& state, GstBuffer* input, GstBuffer* output, GQuark faceType);

}  // namespace vxa::gst

#endif  // VXA_INTEGRATIONS_GSTREAMER_FILTERSTATE_H_
