#ifndef VXA_FRAMING_FACEMAPPINGBATCH_H_
#define VXA_FRAMING_FACEMAPPINGBATCH_H_

// The face mapping of FaceMapping.h for a whole frame's faces at once. Every
// result is bit for bit the one the single-face functions give; on x64 the
// axes and edges of a face are computed side by side in SSE2 registers, and
// on processors with AVX the way back takes one four-lane division per face.
//
//   FacesToPixels(meta->faces, count, width, height, faces);
//   ... the engine picks |crop| and may move |faces| ...
//   MapFacesIntoCrop(faces, count, crop, width, height, meta->faces);

#include <cstdint>

#include "VXASolution.h"
#include "engines/PixelRect.h"

namespace vxa {

// pixels[i] = FaceToPixels(entries[i], width, height) for i < count, and
// zeros in the rest of |pixels|; |count| is at most kVxaMaxFaces.
void FacesToPixels(const FaceRect* entries, uint32_t count, double width, double height,
                   PixelRect (&pixels)[kVxaMaxFaces]);

// MapFaceIntoCrop(faces[i], crop, ScaleForCrop(crop, width, height), width,
// height, &entries[i]) for i < count; the entries' reserved values are left
// alone.
void MapFacesIntoCrop(const PixelRect* faces, uint32_t count, const PixelRect& crop, double width,
                      double height, FaceRect* entries);

// The forms the functions above choose from (the fastest this processor
// runs), for checking and measuring each one.
enum class MappingForm { kScalar, kSse2, kAvx };
bool MappingFormRuns(MappingForm form);
MappingForm FastestMappingForm();
// The way in has no AVX form: kAvx uses SSE2 there. |form| must run.
void FacesToPixelsIn(MappingForm form, const FaceRect* entries, uint32_t count, double width,
                     double height, PixelRect (&pixels)[kVxaMaxFaces]);
void MapFacesIntoCropIn(MappingForm form, const PixelRect* faces, uint32_t count,
                        const PixelRect& crop, double width, double height, FaceRect* entries);

}  // namespace vxa

#endif  // VXA_FRAMING_FACEMAPPINGBATCH_H_
