// The AVX form of the way back: one face's four edges in one register, so
// each face takes one four-lane division instead of two two-lane ones. Only
// this function is compiled for AVX; callers check the processor first.
#include "framing/FaceMappingForms.h"

#if defined(VXA_FACE_MAPPING_AVX)

#include <immintrin.h>

#include "framing/MappingLanes.h"

namespace vxa::forms {

bool ProcessorHasAvx() {
  // The check also asks the system whether it saves the AVX registers.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}

__attribute__((target("avx"))) void MapFacesIntoCropAvx(const PixelRect* faces, uint32_t count,
                                                        const PixelRect& crop, double width,
                                                        double height, FaceRect* entries) {
  if (count == 0) return;
  const __m128d extentPair = _mm_setr_pd(width, height);
  const __m128d scalePair = lanes::CropScaleQ31(crop, extentPair);
  // (x, y, x, y) for (left, top, right, bottom).
  const __m256d extent = _mm256_set_m128d(extentPair, extentPair);
  const __m256d scaleQ31 = _mm256_set_m128d(scalePair, scalePair);
  const __m128i cropEdges = lanes::LoadEdges(&crop.left);
  const __m128i origins = _mm_unpacklo_epi64(cropEdges, cropEdges);
  const __m256d int32Max = _mm256_set1_pd(2147483647.0);
  for (uint32_t i = 0; i < count; ++i) {
    const __m128i offsets = _mm_sub_epi32(lanes::LoadEdges(&faces[i].left), origins);
    const __m256d value =
        _mm256_div_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(offsets), scaleQ31), extent);
    // As lanes::TruncatePair: NaN to +0.0, then the clamp at INT32_MAX.
    const __m256d notNan = _mm256_cmp_pd(value, value, _CMP_ORD_Q);
    const __m256d clamped = _mm256_min_pd(_mm256_and_pd(value, notNan), int32Max);
    lanes::StoreEdges(_mm256_cvttpd_epi32(clamped), &entries[i].left);
  }
}

}  // namespace vxa::forms

#endif  // VXA_FACE_MAPPING_AVX
