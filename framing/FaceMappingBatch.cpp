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

// TruncateToInt32 on both lanes, the results in the low two int32 lanes.
// cvttpd gives 0x80000000 for NaN and for anything out of range; that is
// already the right answer for every value at or below -2^31, so only NaN
// (made +0.0 here) and values at or above 2^31 (clamped to INT32_MAX, which
// truncates to itself) need fixing before the conversion.
inline __m128i TruncatePair(__m128d value) {
  const __m128d notNan = _mm_cmpord_pd(value, value);
  const __m128d clamped = _mm_min_pd(_mm_and_pd(value, notNan), _mm_set1_pd(2147483647.0));
  return _mm_cvttpd_epi32(clamped);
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
                   PixelRect* pixels) {
  const __m128d extent = _mm_setr_pd(width, height);
  const __m128d q31 = _mm_set1_pd(kQ31Scale);
  const __m128i minusOne = _mm_set1_epi32(-1);
  const __m128i upperPair = _mm_setr_epi32(0, 0, -1, -1);
  for (uint32_t i = 0; i < count; ++i) {
    const __m128i edges = LoadEdges(&entries[i].left);
    const __m128d first = _mm_cvtepi32_pd(edges);
    const __m128d last = HighPairToDouble(edges);
    // extent * first * s, and (last * s - first * s) * extent, in that order.
    const __m128d origin = _mm_mul_pd(_mm_mul_pd(extent, first), q31);
    const __m128d span =
        _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(last, q31), _mm_mul_pd(first, q31)), extent);
    // (originX, originY, spanX, spanY), then (origin, origin + span - 1) per
    // axis with wrapping sums.
    const __m128i originAndSpan =
        NarrowPairs(_mm_unpacklo_epi64(TruncatePair(origin), TruncatePair(span)));
    const __m128i spanLessOne = _mm_and_si128(_mm_add_epi32(originAndSpan, minusOne), upperPair);
    const __m128i lastEdges =
        _mm_add_epi32(_mm_unpacklo_epi64(originAndSpan, originAndSpan), spanLessOne);
    StoreEdges(lastEdges, &pixels[i].left);
  }
}

void MapFacesIntoCrop(const PixelRect* faces, uint32_t count, const PixelRect& crop, double width,
                      double height, FaceRect* entries) {
  const __m128d extent = _mm_setr_pd(width, height);
  const __m128i cropEdges = LoadEdges(&crop.left);
  // Crop extents: last - first + 1 per axis, in wrapping unsigned 32 bits.
  const __m128i cropExtent = _mm_sub_epi32(_mm_shuffle_epi32(cropEdges, _MM_SHUFFLE(1, 0, 3, 2)),
                                           _mm_add_epi32(cropEdges, _mm_set1_epi32(-1)));
  // float(extent / cropExtent), widened back.
  const __m128d scale =
      _mm_cvtps_pd(_mm_cvtpd_ps(_mm_div_pd(extent, UnsignedPairToDouble(cropExtent))));
  const __m128i origins = _mm_unpacklo_epi64(cropEdges, cropEdges);
  // Dividing by 2^-31 and multiplying by 2^31 round the same exact value.
  const __m128d toQ31 = _mm_set1_pd(2147483648.0);
  for (uint32_t i = 0; i < count; ++i) {
    const __m128i offsets = _mm_sub_epi32(LoadEdges(&faces[i].left), origins);
    const __m128d first =
        _mm_mul_pd(_mm_div_pd(_mm_mul_pd(_mm_cvtepi32_pd(offsets), scale), extent), toQ31);
    const __m128d last =
        _mm_mul_pd(_mm_div_pd(_mm_mul_pd(HighPairToDouble(offsets), scale), extent), toQ31);
    StoreEdges(_mm_unpacklo_epi64(TruncatePair(first), TruncatePair(last)), &entries[i].left);
  }
}

bool FaceMappingIsVectorised() { return true; }

#else  // No SSE2: the single-face functions one after another.

void FacesToPixels(const FaceRect* entries, uint32_t count, double width, double height,
                   PixelRect* pixels) {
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
