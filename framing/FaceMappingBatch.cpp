#include "framing/FaceMappingBatch.h"

#include <limits>

#include "framing/FaceMapping.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define VXA_FACE_MAPPING_SSE2 1
#include <emmintrin.h>
#endif

namespace vxa {

#if defined(VXA_FACE_MAPPING_SSE2)
namespace {

// The register layout is lane 0 for the x axis, lane 1 for the y axis, so
// one face's (left, top) or (right, bottom) pair fills one register, and the
// four edges of a FaceRect or PixelRect load and store as one 16-byte block.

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

}  // namespace

void FacesToPixels(const FaceRect* entries, uint32_t count, double width, double height,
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

void MapFacesIntoCrop(const PixelRect* faces, uint32_t count, const PixelRect& crop, double width,
                      double height, FaceRect* entries) {
  if (count == 0) return;
  const __m128d extent = _mm_setr_pd(width, height);
  const __m128i cropEdges = LoadEdges(&crop.left);
  // Crop extents: last - first + 1 per axis, in wrapping unsigned 32 bits.
  const __m128i cropExtent = _mm_sub_epi32(_mm_shuffle_epi32(cropEdges, _MM_SHUFFLE(1, 0, 3, 2)),
                                           _mm_add_epi32(cropEdges, _mm_set1_epi32(-1)));
  // float(extent / cropExtent), widened back.
  const __m128d scale =
      _mm_cvtps_pd(_mm_cvtpd_ps(_mm_div_pd(extent, UnsignedPairToDouble(cropExtent))));
  // offset * scale / extent / s == offset * (scale * 2^31) / extent: dividing
  // by s is scaling by 2^31, which is exact and commutes with the rounding of
  // the product and the quotient (none comes near the subnormal or overflow
  // range; an infinite scale stays infinite).
  const __m128d scaleQ31 = _mm_mul_pd(scale, _mm_set1_pd(2147483648.0));
  const __m128i origins = _mm_unpacklo_epi64(cropEdges, cropEdges);
  for (uint32_t i = 0; i < count; ++i) {
    const __m128i offsets = _mm_sub_epi32(LoadEdges(&faces[i].left), origins);
    // The two divisions per face, two lanes each, are what bounds the loop.
    const __m128d first = _mm_div_pd(_mm_mul_pd(_mm_cvtepi32_pd(offsets), scaleQ31), extent);
    const __m128d last = _mm_div_pd(_mm_mul_pd(HighPairToDouble(offsets), scaleQ31), extent);
    StoreEdges(_mm_unpacklo_epi64(TruncatePair(first), TruncatePair(last)), &entries[i].left);
  }
}

bool FaceMappingIsVectorised() { return true; }

#else  // No SSE2: the single-face functions one after another.

void FacesToPixels(const FaceRect* entries, uint32_t count, double width, double height,
                   PixelRect (&pixels)[kVxaMaxFaces]) {
  for (uint32_t i = 0; i < count; ++i) pixels[i] = FaceToPixels(entries[i], width, height);
}

void MapFacesIntoCrop(const PixelRect* faces, uint32_t count, const PixelRect& crop, double width,
                      double height, FaceRect* entries) {
  const CropScale scale = ScaleForCrop(crop, width, height);
  for (uint32_t i = 0; i < count; ++i) {
    MapFaceIntoCrop(faces[i], crop, scale, width, height, &entries[i]);
  }
}

bool FaceMappingIsVectorised() { return false; }

#endif

}  // namespace vxa
