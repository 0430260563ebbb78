// The SSE2 form of the batch face mapping: every x64 processor has it.
#include "framing/FaceMappingForms.h"

#if defined(VXA_FACE_MAPPING_SSE2)

#include "framing/FaceMapping.h"
#include "framing/MappingLanes.h"

namespace vxa::forms {

using namespace lanes;

void FacesToPixelsSse2(const FaceRect* entries, uint32_t count, double width, double height,
                       PixelRect (&pixels)[kVxaMaxFaces]) {
  // Scaling by a power of two is exact here (no result comes near the
  // subnormal or overflow range) and commutes with rounding, so
  //   extent * first * s              == first * (extent * s), and
  //   (last * s - first * s) * extent == (last - first) * (extent * s),
  // the differences of int32 values being exact in doubles.
  const __m128d extentQ31 = _mm_mul_pd(_mm_setr_pd(width, height), _mm_set1_pd(kQ31Scale));
  const __m128i minusOne = _mm_set1_epi32(-1);
  const __m128i upperPair = _mm_setr_epi32(0, 0, -1, -1);
  uint32_t i = 0;
  for (; i < count; ++i) {
    const __m128i edges = LoadEdges(&entries[i].left);
    const __m128d first = _mm_cvtepi32_pd(edges);
    const __m128d last = HighPairToDouble(edges);
    // Both are finite for any edges and frame size.
    const __m128d origin = _mm_mul_pd(first, extentQ31);
    const __m128d span = _mm_mul_pd(_mm_sub_pd(last, first), extentQ31);
    // (originX, originY, spanX, spanY), then (origin, origin + span - 1) per
    // axis with wrapping sums.
    const __m128i originAndSpan =
        NarrowPairs(_mm_unpacklo_epi64(TruncateFinitePair(origin), TruncateFinitePair(span)));
    const __m128i spanLessOne = _mm_and_si128(_mm_add_epi32(originAndSpan, minusOne), upperPair);
    const __m128i lastEdges =
        _mm_add_epi32(_mm_unpacklo_epi64(originAndSpan, originAndSpan), spanLessOne);
    StoreEdges(lastEdges, &pixels[i].left);
  }
  for (; i < kVxaMaxFaces; ++i) StoreEdges(_mm_setzero_si128(), &pixels[i].left);
}

void MapFacesIntoCropSse2(const PixelRect* faces, uint32_t count, const PixelRect& crop,
                          double width, double height, FaceRect* entries) {
  if (count == 0) return;
  const __m128d extent = _mm_setr_pd(width, height);
  const __m128d scaleQ31 = CropScaleQ31(crop, extent);
  const __m128i cropEdges = LoadEdges(&crop.left);
  const __m128i origins = _mm_unpacklo_epi64(cropEdges, cropEdges);
  for (uint32_t i = 0; i < count; ++i) {
    const __m128i offsets = _mm_sub_epi32(LoadEdges(&faces[i].left), origins);
    // The two divisions per face, two lanes each, are what bounds the loop.
    const __m128d first = _mm_div_pd(_mm_mul_pd(_mm_cvtepi32_pd(offsets), scaleQ31), extent);
    const __m128d last = _mm_div_pd(_mm_mul_pd(HighPairToDouble(offsets), scaleQ31), extent);
    StoreEdges(_mm_unpacklo_epi64(TruncatePair(first), TruncatePair(last)), &entries[i].left);
  }
}

}  // namespace vxa::forms

#endif  // VXA_FACE_MAPPING_SSE2
