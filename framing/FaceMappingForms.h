#ifndef VXA_FRAMING_FACEMAPPINGFORMS_H_
#define VXA_FRAMING_FACEMAPPINGFORMS_H_

// The forms of the batch face mapping that FaceMappingBatch.cpp chooses
// from. Each gives the results of the single-face functions bit for bit.

#include <cstdint>

#include "VXASolution.h"
#include "engines/PixelRect.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define VXA_FACE_MAPPING_SSE2 1
// The AVX form needs the compiler's per-function target attribute and its
// processor check.
#if defined(__GNUC__) && !defined(_MSC_VER)
#define VXA_FACE_MAPPING_AVX 1
#endif
#endif

namespace vxa::forms {

void FacesToPixelsScalar(const FaceRect* entries, uint32_t count, double width, double height,
                         PixelRect (&pixels)[kVxaMaxFaces]);
void MapFacesIntoCropScalar(const PixelRect* faces, uint32_t count, const PixelRect& crop,
                            double width, double height, FaceRect* entries);

#if defined(VXA_FACE_MAPPING_SSE2)
void FacesToPixelsSse2(const FaceRect* entries, uint32_t count, double width, double height,
                       PixelRect (&pixels)[kVxaMaxFaces]);
void MapFacesIntoCropSse2(const PixelRect* faces, uint32_t count, const PixelRect& crop,
                          double width, double height, FaceRect* entries);
#endif

#if defined(VXA_FACE_MAPPING_AVX)
// Whether the processor and the system run AVX code.
bool ProcessorHasAvx();
// Call only when ProcessorHasAvx().
void MapFacesIntoCropAvx(const PixelRect* faces, uint32_t count, const PixelRect& crop,
                         double width, double height, FaceRect* entries);
#endif

}  // namespace vxa::forms

#endif  // VXA_FRAMING_FACEMAPPINGFORMS_H_
