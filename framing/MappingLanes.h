#ifndef VXA_FRAMING_MAPPINGLANES_H_
#define VXA_FRAMING_MAPPINGLANES_H_

// SSE2 building blocks of the batch face mapping, shared by its SSE2 and AVX
// forms. The register layout is lane 0 for the x axis, lane 1 for the y
// axis, so one face's (left, top) or (right, bottom) pair fills one register,
// and the four edges of a FaceRect or PixelRect load and store as one
// 16-byte block.

#include <emmintrin.h>

#include <cstdint>
#include <limits>

#include "engines/PixelRect.h"

namespace vxa::lanes {

// TruncateToInt32 on two finite lanes, the results in the low two int32
// lanes. cvttpd gives 0x80000000 for anything out of range; that is already
// the right answer at or below -2^31, so only values at or above 2^31 need
// clamping to INT32_MAX, which truncates to itself.
inline __m128i TruncateFinitePair(__m128d value) {
  return _mm_cvttpd_epi32(_mm_min_pd(value, _mm_set1_pd(2147483647.0)));
}

// TruncateToInt32 on any two lanes: NaN, which cvttpd also turns into
// 0x80000000, becomes +0.0 first.
inline __m128i TruncatePair(__m128d value) {
  return TruncateFinitePair(_mm_and_pd(value, _mm_cmpord_pd(value, value)));
}

// NarrowTo16 on every int32 lane.
inline __m128i NarrowPairs(__m128i value) { return _mm_srai_epi32(_mm_slli_epi32(value, 16), 16); }

// The upper two int32 lanes as doubles.
inline __m128d HighPairToDouble(__m128i value) {
  return _mm_cvtepi32_pd(_mm_shuffle_epi32(value, _MM_SHUFFLE(1, 0, 3, 2)));
}

inline __m128i LoadEdges(const int32_t* firstEdge) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(firstEdge));
}

inline void StoreEdges(__m128i edges, int32_t* firstEdge) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(firstEdge), edges);
}

// Unsigned 32-bit lanes 0 and 1 as doubles: flip the sign bit, convert as
// signed, add the 2^31 back. Exact for every value.
inline __m128d UnsignedPairToDouble(__m128i value) {
  const __m128i flipped = _mm_xor_si128(value, _mm_set1_epi32(std::numeric_limits<int32_t>::min()));
  return _mm_add_pd(_mm_cvtepi32_pd(flipped), _mm_set1_pd(2147483648.0));
}

// The crop's scale factors times 2^31, as (x, y): float(extent / cropExtent)
// widened back, with the crop extents last - first + 1 in wrapping unsigned
// 32 bits. offset * scale / extent / s == offset * (scale * 2^31) / extent:
// dividing by s is scaling by 2^31, which is exact and commutes with the
// rounding of the product and the quotient (none comes near the subnormal or
// overflow range; an infinite scale stays infinite).
inline __m128d CropScaleQ31(const PixelRect& crop, __m128d extent) {
  const __m128i cropEdges = LoadEdges(&crop.left);
  const __m128i cropExtent = _mm_sub_epi32(_mm_shuffle_epi32(cropEdges, _MM_SHUFFLE(1, 0, 3, 2)),
                                           _mm_add_epi32(cropEdges, _mm_set1_epi32(-1)));
  const __m128d scale =
      _mm_cvtps_pd(_mm_cvtpd_ps(_mm_div_pd(extent, UnsignedPairToDouble(cropExtent))));
  return _mm_mul_pd(scale, _mm_set1_pd(2147483648.0));
}

}  // namespace vxa::lanes

#endif  // VXA_FRAMING_MAPPINGLANES_H_
