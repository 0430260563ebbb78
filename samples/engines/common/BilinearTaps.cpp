#include "samples/engines/common/BilinearTaps.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define VXA_SAMPLES_SSE2 1
#include <emmintrin.h>
#endif

namespace vxa::samples {
namespace {

#if defined(VXA_SAMPLES_SSE2)
// Mix() on eight byte pairs at once: a * (256 - w) + b * w + 128 is at most
// 255 * 256 + 128, so 16-bit lanes hold it exactly.
__m128i MixLanes(__m128i a, __m128i b, __m128i aWeight, __m128i bWeight) {
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, aWeight), _mm_mullo_epi16(b, bWeight));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Puts the two bytes at |at| into 16-bit lane |kLane|.
template <int kLane>
__m128i WithPair(__m128i pairs, const uint8_t* at) {
  uint16_t pair;
  std::memcpy(&pair, at, sizeof pair);
  return _mm_insert_epi16(pairs, pair, kLane);
}

// Mixes taps eight at a time and returns how many it did. Each tap's two
// neighbouring bytes are read as one 16-bit value, a in the low byte and b in
// the high byte.
int32_t MixTapsByEights(const uint8_t* row, const int32_t* index, const uint16_t* weight,
                        int32_t count, uint8_t* out, int32_t outStep) {
  const __m128i lowBytes = _mm_set1_epi16(0xFF);
  const __m128i full = _mm_set1_epi16(256);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const int32_t* taps = index + i;
    __m128i pairs = WithPair<0>(_mm_setzero_si128(), row + taps[0]);
    pairs = WithPair<1>(pairs, row + taps[1]);
    pairs = WithPair<2>(pairs, row + taps[2]);
    pairs = WithPair<3>(pairs, row + taps[3]);
    pairs = WithPair<4>(pairs, row + taps[4]);
    pairs = WithPair<5>(pairs, row + taps[5]);
    pairs = WithPair<6>(pairs, row + taps[6]);
    pairs = WithPair<7>(pairs, row + taps[7]);
    const __m128i bWeight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + i));
    const __m128i mixed = MixLanes(_mm_and_si128(pairs, lowBytes), _mm_srli_epi16(pairs, 8),
                                   _mm_sub_epi16(full, bWeight), bWeight);
    const __m128i bytes = _mm_packus_epi16(mixed, mixed);
    if (outStep == 1) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), bytes);
    } else {
      uint8_t lanes[16];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), bytes);
      uint8_t* at = out + static_cast<int64_t>(i) * outStep;
      for (int32_t lane = 0; lane < 8; ++lane) at[lane * outStep] = lanes[lane];
    }
  }
  return i;
}
#endif

}  // namespace

void MixTaps(const uint8_t* row, const int32_t* index, const uint16_t* weight, int32_t count,
             uint8_t* out, int32_t outStep) {
  int32_t i = 0;
#if defined(VXA_SAMPLES_SSE2)
  i = MixTapsByEights(row, index, weight, count, out, outStep);
#endif
  for (; i < count; ++i) {
    const uint8_t* taps = row + index[i];
    out[static_cast<int64_t>(i) * outStep] = Mix(taps[0], taps[1], weight[i]);
  }
}

void MixRowBytes(const uint8_t* upper, const uint8_t* lower, uint32_t weight, int32_t bytes,
                 uint8_t* out) {
  int32_t i = 0;
#if defined(VXA_SAMPLES_SSE2)
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowerWeight = _mm_set1_epi16(static_cast<int16_t>(weight));
  const __m128i upperWeight = _mm_set1_epi16(static_cast<int16_t>(256 - weight));
  for (; i + 16 <= bytes; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i low =
        MixLanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), upperWeight, lowerWeight);
    const __m128i high =
        MixLanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), upperWeight, lowerWeight);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < bytes; ++i) out[i] = Mix(upper[i], lower[i], weight);
}

void BuildBilinearTaps(int64_t first, int64_t step, int32_t count, int32_t sourceCount,
                       int32_t* index, uint16_t* weight) {
  const int64_t last = static_cast<int64_t>(sourceCount - 1) << 16;
  int64_t position = first;
  for (int32_t i = 0; i < count; ++i, position += step) {
    int64_t clamped = position < 0 ? 0 : (position > last ? last : position);
    int32_t whole = static_cast<int32_t>(clamped >> 16);
    uint16_t fraction = static_cast<uint16_t>((clamped >> 8) & 0xFF);
    if (sourceCount >= 2 && whole >= sourceCount - 1) {
      whole = sourceCount - 2;  // The last sample, read as the second tap.
      fraction = 256;
    }
    index[i] = sourceCount >= 2 ? whole : 0;
    weight[i] = sourceCount >= 2 ? fraction : 0;
  }
}

TapLine SpreadOver(int64_t start, int64_t length, int32_t outputCount) {
  if (outputCount <= 0) return TapLine{start, 0};
  int64_t step = length / outputCount;
  // The centre of output sample i lands on start + (i + 0.5) * step; tap
  // positions count from source centres, which sit half a sample in.
  return TapLine{start + step / 2 - (1 << 15), step};
}

}  // namespace vxa::samples
