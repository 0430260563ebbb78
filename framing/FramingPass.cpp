#include "framing/FramingPass.h"

#include "diag/Log.h"
#include "framing/FaceMapping.h"

namespace vxa {

int32_t RunFramingPass(FramingEngine* const engine, const FrameFormat& format, void* src, void* dst,
                       FrameMetadata* meta) {
  if (format.fourcc != kVxaFourccNv12) return 1;
  LogTrace("[jxv] Src: %p, Dst: %p, Meta: %p", src, dst, static_cast<void*>(meta));

  // Entries past the face count reach the engine as zeros.
  PixelRect faces[kVxaMaxFaces] = {};
  if (meta == nullptr) return 0;
  if (engine == nullptr) return 1;

  uint32_t faceCount = meta->faceCount;
  if (faceCount > kVxaMaxFaces) {
    meta->faceCount = kVxaMaxFaces;
    faceCount = kVxaMaxFaces;
  }

  const double width = format.width;
  const double height = format.height;
  for (uint32_t i = 0; i < faceCount; ++i) {
    faces[i] = FaceToPixels(meta->faces[i], width, height);
  }

  // Zeroed only so an engine that leaves it unwritten cannot hand back
  // indeterminate values.
  PixelRect crop = {};
  engine->Process(&crop, src, dst, faceCount, faces);

  const CropScale scale = ScaleForCrop(crop, width, height);
  for (uint32_t i = 0; i < faceCount; ++i) {
    MapFaceIntoCrop(faces[i], crop, scale, width, height, &meta->faces[i]);
  }
  return 0;
}

}  // namespace vxa
