/*
 * Cuts a rectangle out of an NV12 frame and resizes it bilinearly to fill another frame. Scale
 * checks the views, clamps the crop and runs ScalePlane on luma, then on the interleaved chroma at
 * half the coordinates. ScalePlane builds one index and weight per output column, scales the
 * source rows it needs across into two row buffers, and mixes those down into each output row.
 * Both passes overwrite the tables and buffers that Reserve allocated, so Reserve must come first
 * and one scaler cannot run two Scale calls at once.
 */
#include "samples/engines/common/Nv12CropScaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "samples/engines/common/BilinearTaps.h"
#include "samples/engines/common/Upsample.h"

namespace vxa::samples {
namespace {

// 1.0 in 16.16 fixed point.
constexpr int64_t kOne = 1 << 16;

// One plane of |kChannels| interleaved bytes per sample.
template <typename Byte>
struct Plane {
  Byte* data;
  // In bytes, whereas |samples| counts whole U,V pairs in the chroma plane.
  int32_t stride;
  int32_t samples;  // Per row.
  int32_t rows;
};

// The part of a plane the crop covers, in 16.16 source samples.
struct Span {
  int64_t xStart;
  int64_t xLength;
  int64_t yStart;
  int64_t yLength;
};

int64_t FloorSample(int64_t fixed) { return fixed >> 16; }
// Adding just under one sample rounds up without moving whole values: 1.5 gives 2, and 2.0 stays
// 2.
int64_t CeilSample(int64_t fixed) { return (fixed + kOne - 1) >> 16; }

// Output sample i mixes the samples at row[index[i]] and kChannels bytes on.
template <int kChannels>
void ScaleRowPortable(const uint8_t* row, const int32_t* index, const uint16_t* weight,
                      int32_t first, int32_t count, uint8_t* out) {
  for (int32_t i = first; i < count; ++i) {
    const uint8_t* a = row + index[i];
    int32_t w = weight[i];
    out[static_cast<int64_t>(i) * kChannels] = Mix(a[0], a[kChannels], w);
    if (kChannels == 2) out[i * kChannels + 1] = Mix(a[1], a[kChannels + 1], w);
  }
}

#if defined(__SSE2__)
uint32_t Load16(const uint8_t* at) {
  // Taps start at any byte offset, so memcpy does the unaligned load.
  uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

int32_t Load32(const uint8_t* at) {
  int32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// (a * (256 - w) + b * w + 128) >> 8 on eight 16-bit lanes; every product
// and the sum stay below 2^16.
__m128i MixLanes(__m128i a, __m128i b, __m128i w) {
  const __m128i full = _mm_set1_epi16(256);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(full, w)), _mm_mullo_epi16(b, w));
  // With a = 100, b = 200 and w = 64 the sum is 19200 + 12800, and (32000 + 128) >> 8 is 125. Sums
  // can pass 32767 (255 in both taps gives 65408), so the shift must be the logical one.
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Eight luma samples at a time: the two taps of each come in one 16-bit
// load, so the table look-ups are the only scalar work.
void ScaleRow1(const uint8_t* row, const int32_t* index, const uint16_t* weight, int32_t count,
               uint8_t* out) {
  const __m128i lowByte = _mm_set1_epi16(0xFF);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i pairs = _mm_cvtsi32_si128(static_cast<int32_t>(Load16(row + index[i])));
    pairs = _mm_insert_epi16(pairs, static_cast<int>(Load16(row + index[i + 1])), 1);
    pairs = _mm_insert_epi16(pairs, static_cast<int>(Load16(row + index[i + 2])), 2);
    pairs = _mm_insert_epi16(pairs, static_cast<int>(Load16(row + index[i + 3])), 3);
    pairs = _mm_insert_epi16(pairs, static_cast<int>(Load16(row + index[i + 4])), 4);
    pairs = _mm_insert_epi16(pairs, static_cast<int>(Load16(row + index[i + 5])), 5);
    pairs = _mm_insert_epi16(pairs, static_cast<int>(Load16(row + index[i + 6])), 6);
    pairs = _mm_insert_epi16(pairs, static_cast<int>(Load16(row + index[i + 7])), 7);
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + i));
    // The load is little-endian: the low byte of each lane is the left tap, the high byte its
    // right neighbour.
    __m128i mixed = MixLanes(_mm_and_si128(pairs, lowByte), _mm_srli_epi16(pairs, 8), w);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(mixed, mixed));
  }
  // The remainder, fewer than eight samples: for a count of 21 the loop stops at i = 16 and five
  // are left.
  ScaleRowPortable<1>(row, index, weight, i, count, out);
}

// Four U,V pairs at a time: each output's two taps are one 32-bit load.
void ScaleRow2(const uint8_t* row, const int32_t* index, const uint16_t* weight, int32_t count,
               uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i taps = _mm_set_epi32(Load32(row + index[i + 3]), Load32(row + index[i + 2]),
                                 Load32(row + index[i + 1]), Load32(row + index[i]));
    __m128i first = _mm_unpacklo_epi8(taps, zero);  // Outputs i, i + 1: U0 V0 U1 V1 each.
    __m128i second = _mm_unpackhi_epi8(taps, zero);
    // Each output holds its left pair in one 32-bit element and its right pair in the next, so the
    // even elements of both halves gather the left taps and the odd ones the right taps.
    __m128i a = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(first), _mm_castsi128_ps(second), _MM_SHUFFLE(2, 0, 2, 0)));
    __m128i b = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(first), _mm_castsi128_ps(second), _MM_SHUFFLE(3, 1, 3, 1)));
    __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight + i));
    // Doubling each weight gives the U and V of one output the same mix.
    __m128i mixed = MixLanes(a, b, _mm_unpacklo_epi16(w, w));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + int64_t{2} * i),
                     _mm_packus_epi16(mixed, mixed));
  }
  ScaleRowPortable<2>(row, index, weight, i, count, out);
}
#endif

template <int kChannels>
void ScaleRow(const uint8_t* row, const int32_t* index, const uint16_t* weight, int32_t count,
              uint8_t* out) {
#if defined(__SSE2__)
  if (kChannels == 1) {
    ScaleRow1(row, index, weight, count, out);
  } else {
    ScaleRow2(row, index, weight, count, out);
  }
#else
  ScaleRowPortable<kChannels>(row, index, weight, 0, count, out);
#endif
}

// Scales rows across into two buffers and mixes them down into the output,
// so each source row is scaled across once however many output rows use it.
template <int kChannels>
void ScalePlane(const Plane<const uint8_t>& src, const Span& span, const Plane<uint8_t>& dst,
                int32_t* index, uint16_t* weight, uint8_t* firstBuffer, uint8_t* secondBuffer) {
  // Source samples the span touches, clamped into the plane.
  int32_t x0 =
      static_cast<int32_t>(std::clamp<int64_t>(FloorSample(span.xStart), 0, src.samples - 1));
  // The span's end is exclusive, hence the ceiling less one. Clamping matters for odd widths: a
  // source 5 wide has 2 chroma samples, so a crop of column 4 alone starts at chroma 2.0 and is
  // pulled back to sample 1.
  int32_t x1 = static_cast<int32_t>(
      std::clamp<int64_t>(CeilSample(span.xStart + span.xLength) - 1, x0, src.samples - 1));
  int32_t y0 = static_cast<int32_t>(std::clamp<int64_t>(FloorSample(span.yStart), 0, src.rows - 1));
  int32_t y1 = static_cast<int32_t>(
      std::clamp<int64_t>(CeilSample(span.yStart + span.yLength) - 1, y0, src.rows - 1));
  const int32_t spanSamples = x1 - x0 + 1;
  const int32_t outBytes = dst.samples * kChannels;

  // Measured from x0, because the row pointers handed to ScaleRow already start there.
  TapLine columns =
      SpreadOver(span.xStart - (static_cast<int64_t>(x0) << 16), span.xLength, dst.samples);
  BuildBilinearTaps(columns.first, columns.step, dst.samples, spanSamples, index, weight);
  // From samples to byte offsets: U,V pair 5 starts at byte 10.
  for (int32_t i = 0; i < dst.samples; ++i) index[i] *= kChannels;
  // One to one with no shift, so source rows can be read in place and the row buffers stay unused.
  const bool identityColumns =
      spanSamples == dst.samples && columns.step == kOne && columns.first == 0;

  uint8_t* buffers[2] = {firstBuffer, secondBuffer};
  // The source row each buffer holds; -1 matches no row, so nothing left from the previous plane
  // is reused.
  int32_t held[2] = {-1, -1};
  // Source row |row| scaled across: the source itself when nothing scales.
  auto across = [&](int slot, int32_t row) -> const uint8_t* {
    const uint8_t* in =
        src.data + static_cast<int64_t>(row) * src.stride + static_cast<int64_t>(x0) * kChannels;
    if (identityColumns) return in;
    if (held[slot] != row) {
      // A single sample has no right neighbour inside the span to mix with, so it is repeated
      // across the row.
      if (spanSamples == 1) {
        for (int32_t i = 0; i < outBytes; ++i) buffers[slot][i] = in[i % kChannels];
      } else {
        ScaleRow<kChannels>(in, index, weight, dst.samples, buffers[slot]);
      }
      held[slot] = row;
    }
    return buffers[slot];
  };

  TapLine rows = SpreadOver(span.yStart - (static_cast<int64_t>(y0) << 16), span.yLength, dst.rows);
  const int64_t lastRow = static_cast<int64_t>(y1 - y0) << 16;
  int64_t position = rows.first;
  for (int32_t r = 0; r < dst.rows; ++r, position += rows.step) {
    // Positions beyond the span's edges repeat its first or last row.
    int64_t clamped = std::clamp<int64_t>(position, 0, lastRow);
    int32_t upper = y0 + static_cast<int32_t>(clamped >> 16);
    // The top 8 bits of the fraction: position 2.75 is 0x2C000, which gives row 2 and a weight of
    // 192 for row 3.
    auto fraction = static_cast<uint32_t>((clamped >> 8) & 0xFF);
    // After mixing rows 4 and 5, an output between 5 and 6 finds 5 in the second buffer; the swap
    // keeps it and only row 6 is scaled.
    if (held[1] == upper) {  // Moving down: the lower row becomes the upper one.
      std::swap(buffers[0], buffers[1]);
      std::swap(held[0], held[1]);
    }
    uint8_t* out = dst.data + static_cast<int64_t>(r) * dst.stride;
    const uint8_t* top = across(0, upper);
    // Also keeps upper + 1 from going past the span's last row.
    if (fraction == 0 || upper == y1) {
      std::memcpy(out, top, static_cast<size_t>(outBytes));
    } else {
      // The two rows use different slots, so fetching the lower one cannot overwrite |top|.
      MixRows(top, across(1, upper + 1), fraction, outBytes, out);
    }
  }
}

bool Usable(int32_t width, int32_t height, int32_t yStride, int32_t uvStride) {
  // At least 2 each way guarantees one chroma sample. An odd width of 5 needs 5 luma bytes but
  // only 4 chroma bytes a row.
  return width >= 2 && height >= 2 && yStride >= width && uvStride >= (width / 2) * 2;
}

}  // namespace

void Nv12CropScaler::Reserve(int32_t maxSourceWidth, int32_t maxOutputWidth) {
  maxSourceWidth = std::max(maxSourceWidth, 2);
  maxOutputWidth = std::max(maxOutputWidth, 2);
  index_.assign(static_cast<size_t>(maxOutputWidth), 0);
  weight_.assign(static_cast<size_t>(maxOutputWidth), 0);
  // One byte per output pixel serves both planes, since a chroma row is half as many samples of
  // two bytes each.
  firstRow_.assign(static_cast<size_t>(maxOutputWidth), 0);
  secondRow_.assign(static_cast<size_t>(maxOutputWidth), 0);
  // No buffer depends on the source width; it is only the limit Scale checks. Until Reserve runs
  // both limits are 0, so Scale refuses every frame.
  maxSourceWidth_ = maxSourceWidth;
  maxOutputWidth_ = maxOutputWidth;
}

bool Nv12CropScaler::Scale(const ConstNv12View& src, const PixelRect& crop, const Nv12View& dst) {
  if (!Usable(src.width, src.height, src.yStride, src.uvStride) ||
      !Usable(dst.width, dst.height, dst.yStride, dst.uvStride) || src.width > maxSourceWidth_ ||
      dst.width > maxOutputWidth_) {
    return false;
  }
  int32_t left = std::clamp(crop.left, 0, src.width - 1);
  int32_t top = std::clamp(crop.top, 0, src.height - 1);
  // Clamping from |left| up turns an inverted crop into a single column instead of a negative
  // width.
  int32_t right = std::clamp(crop.right, left, src.width - 1);
  int32_t bottom = std::clamp(crop.bottom, top, src.height - 1);
  // Corners are inclusive, hence the + 1. Widened first, as 32768 << 16 would not fit 32 bits.
  int64_t cropWidth = static_cast<int64_t>(right - left + 1) << 16;
  int64_t cropHeight = static_cast<int64_t>(bottom - top + 1) << 16;

  Span luma{static_cast<int64_t>(left) << 16, cropWidth, static_cast<int64_t>(top) << 16,
            cropHeight};
  ScalePlane<1>({src.y, src.yStride, src.width, src.height}, luma,
                {dst.y, dst.yStride, dst.width, dst.height}, index_.data(), weight_.data(),
                firstRow_.data(), secondRow_.data());

  // Chroma sample k covers luma pixels 2k and 2k + 1.
  Span chroma{luma.xStart / 2, luma.xLength / 2, luma.yStart / 2, luma.yLength / 2};
  // Halving in fixed point keeps odd corners exact: luma columns 3 to 6 become chroma start 1.5
  // and length 2.0, touching samples 1 to 3.
  ScalePlane<2>({src.uv, src.uvStride, src.width / 2, src.height / 2}, chroma,
                {dst.uv, dst.uvStride, dst.width / 2, dst.height / 2}, index_.data(),
                weight_.data(), firstRow_.data(), secondRow_.data());
  return true;
}

}  // namespace vxa::samples
