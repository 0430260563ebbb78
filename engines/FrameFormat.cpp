/*
 * Sizes and checks a host's frame format with integer arithmetic alone. CheckFrameFormat relies on
 * BufferBytes, which falls back on FrameBytes for all but NV12, so changing either size formula
 * also moves the 32-bit limit.
 */
#include "engines/FrameFormat.h"

#include <cstdio>

#include "VXASolution.h"

namespace vxa {

uint64_t FrameBytes(const FrameFormat& format) {
  // Widened first so the products run in 64 bits; 65536 × 65536 would wrap to 0 in 32.
  const uint64_t height = format.height;
  if (format.fourcc == kVxaFourccYuy2) return height * format.stride;
  return height * format.width * 3 / 2;
}

uint64_t BufferBytes(const FrameFormat& format) {
  // NV12's chroma rows are as long as its luma rows.
  if (format.fourcc == kVxaFourccNv12) return uint64_t{format.height} * format.stride * 3 / 2;
  return FrameBytes(format);
}

FormatCheck CheckFrameFormat(const FrameFormat& format) {
  if (format.width == 0 || format.height == 0)
    return {FormatFit::kNoEngine, "width or height is 0"};
  const bool nv12 = format.fourcc == kVxaFourccNv12;
  if (nv12 && (format.width % 2 != 0 || format.height % 2 != 0)) {
    return {FormatFit::kNoEngine, "odd NV12 width or height"};
  }
  // Stays 0 for other FourCCs, so no stride fails the row test.
  uint64_t row = 0;
  if (nv12) row = format.width;
  // In 32 bits a width of 0x80000000 would double to 0 and let any stride pass.
  if (format.fourcc == kVxaFourccYuy2) row = uint64_t{2} * format.width;
  if (format.stride < row) return {FormatFit::kNoEngine, "stride below the row"};
  if (BufferBytes(format) > UINT32_MAX) return {FormatFit::kNoEngine, "frame beyond 32 bits"};
  // Shorter strides have already returned, so a difference here means padding.
  if (nv12 && format.stride != format.width) {
    return {FormatFit::kBackgroundOnly, "no framing for padded NV12 rows"};
  }
  return {FormatFit::kEveryEngine, nullptr};
}

void FourccText(uint32_t fourcc, char (&text)[11]) {
  bool printable = true;
  for (int i = 0; i < 4; ++i) {
    const uint32_t c = (fourcc >> (8 * i)) & 0xFF;
    printable = printable && c >= 0x20 && c < 0x7F;
  }
  if (!printable) {
    // Two prefix characters, eight digits and the terminator fill all 11 bytes.
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(fourcc));
    return;
  }
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((fourcc >> (8 * i)) & 0xFF);
  text[4] = 0;
}

}  // namespace vxa
