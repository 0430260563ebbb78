// Face metas in and out of the library's per-frame record, and what becomes
// of the other region-of-interest metas.
#include <cstring>

#include "integrations/gstreamer/FilterState.h"
#include "toolkit/geometry/FaceBoxes.h"

namespace vxa::gst {
namespace {

using geometry::BoxToQ31;
using geometry::PixelBox;
using geometry::Q31ToBox;

// The iterator starts at null and keeps its place between calls, so each call resumes after the
// last meta seen. Null means no face is left.
GstVideoRegionOfInterestMeta* NextFace(GstBuffer* buffer, gpointer* iterator, GQuark faceType) {
  while (GstMeta* meta = gst_buffer_iterate_meta_filtered(
             buffer, iterator, GST_VIDEO_REGION_OF_INTEREST_META_API_TYPE)) {
    auto* roi = reinterpret_cast<GstVideoRegionOfInterestMeta*>(meta);
    if (roi->roi_type == faceType) return roi;
  }
  return nullptr;
}

// The reserved field is left out: it is the host's own and says nothing about the face's place.
bool SameEdges(const FaceRect& a, const FaceRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// What the meta's own copy does: the box, the ids and the parameters.
void AddRegion(GstBuffer* output, const GstVideoRegionOfInterestMeta& region, const PixelBox& box) {
  GstVideoRegionOfInterestMeta* copy = gst_buffer_add_video_region_of_interest_meta_id(
      output, region.roi_type, box.x, box.y, box.width, box.height);
  if (copy == nullptr) return;
  copy->id = region.id;
  copy->parent_id = region.parent_id;
  for (GList* item = region.params; item != nullptr; item = item->next) {
    // The new meta takes ownership of the structure, so it gets a copy and the input keeps its
    // own.
    gst_video_region_of_interest_meta_add_param(
        copy, gst_structure_copy(static_cast<const GstStructure*>(item->data)));
  }
}

}  // namespace

void CollectFaces(FilterState& state, GstBuffer* input, GQuark faceType) {
  const LibraryLayout& layout = state.layout;
  uint32_t count = 0;
  gpointer iterator = nullptr;
  while (count < kVxaMaxFaces) {
    const GstVideoRegionOfInterestMeta* face = NextFace(input, &iterator, faceType);
    if (face == nullptr) break;
    const PixelBox box{face->x, face->y, face->w, face->h};
    // Edges go over as fractions of the frame: x = 320 in a width of 1280 is a quarter, 2^31 / 4 =
    // 536870912.
    state.metadata.faces[count] = BoxToQ31(box, layout.width, layout.height);
    // Kept apart so AttachFaces can tell whether the library moved a face.
    state.sentFaces[count] = state.metadata.faces[count];
    ++count;
  }
  state.metadata.faceCount = count;
  state.sentFaceCount = count;
}

void AttachFaces(const FilterState& state, GstBuffer* input, GstBuffer* output, GQuark faceType) {
  bool remapped = false;
  // One moved face marks the whole picture as framed. With no faces sent the flag stays false and
  // all regions are copied as they came.
  for (uint32_t index = 0; index < state.sentFaceCount; ++index) {
    if (!SameEdges(state.metadata.faces[index], state.sentFaces[index])) remapped = true;
  }
  gpointer iterator = nullptr;
  uint32_t faceIndex = 0;
  while (GstMeta* meta = gst_buffer_iterate_meta_filtered(
             input, &iterator, GST_VIDEO_REGION_OF_INTEREST_META_API_TYPE)) {
    const auto& region = *reinterpret_cast<GstVideoRegionOfInterestMeta*>(meta);
    if (!remapped) {
      AddRegion(output, region, PixelBox{region.x, region.y, region.w, region.h});
      continue;
    }
    // Once the picture is framed only the faces the library mapped have a
    // known place in it.
    if (region.roi_type != faceType) continue;
    // Counts every face meta in the order CollectFaces met them, and before the box is tested, so
    // a dropped face does not shift the later ones. With 12 faces, indices 10 and 11 were not sent
    // and fail the next test.
    const uint32_t index = faceIndex++;
    PixelBox box;
    if (index < state.sentFaceCount &&
        Q31ToBox(state.metadata.faces[index], state.layout.width, state.layout.height, &box)) {
      AddRegion(output, region, box);
    }
  }
}

}  // namespace vxa::gst
