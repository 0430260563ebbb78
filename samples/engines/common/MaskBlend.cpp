#include "samples/engines/common/MaskBlend.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define VXA_SAMPLES_SSE2 1
#include <emmintrin.h>
#endif

namespace vxa::samples {

void BlendRow(const uint8_t* person, const uint8_t* background, const uint8_t* mask, int32_t bytes,
              uint8_t* out) {
  int32_t i = 0;
#if defined(VXA_SAMPLES_SSE2)
  // Sixteen bytes at a time in 16-bit lanes: person * w + background *
  // (256 - w) + 128 is at most 255 * 256 + 128, so the lanes hold it exactly.
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(256);
  const __m128i half = _mm_set1_epi16(128);
  auto blend = [&](__m128i p, __m128i b, __m128i m) {
    const __m128i weight = _mm_add_epi16(m, _mm_srli_epi16(m, 7));
    const __m128i sum =
        _mm_add_epi16(_mm_mullo_epi16(p, weight), _mm_mullo_epi16(b, _mm_sub_epi16(full, weight)));
    return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
  };
  for (; i + 16 <= bytes; i += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(person + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(background + i));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
    const __m128i low =
        blend(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(m, zero));
    const __m128i high =
        blend(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(m, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < bytes; ++i) {
    uint32_t weight = mask[i] + (mask[i] >> 7);  // 0..256, so 255 keeps the person exactly.
    out[i] = static_cast<uint8_t>((person[i] * weight + background[i] * (256 - weight) + 128) >> 8);
  }
}

void ChromaMaskNv12(const uint8_t* pixelMask, int32_t pairs, uint8_t* byteMask) {
  for (int32_t i = 0; i < pairs; ++i) {
    byteMask[2 * i] = pixelMask[2 * i];
    byteMask[2 * i + 1] = pixelMask[2 * i];
  }
}

void ByteMaskYuy2(const uint8_t* pixelMask, int32_t pairs, uint8_t* byteMask) {
  for (int32_t i = 0; i < pairs; ++i) {
    byteMask[4 * i] = pixelMask[2 * i];
    byteMask[4 * i + 1] = pixelMask[2 * i];
    byteMask[4 * i + 2] = pixelMask[2 * i + 1];
    byteMask[4 * i + 3] = pixelMask[2 * i];
  }
}

}  // namespace vxa::samples
