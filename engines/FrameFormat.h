#ifndef VXA_ENGINES_FRAMEFORMAT_H_
#define VXA_ENGINES_FRAMEFORMAT_H_

#include <cstdint>

namespace vxa {

// The frame format a host gives SetFormat; all zeros before the first.
struct FrameFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;  // Bytes per row.
  uint32_t fourcc = 0;
};

inline bool operator==(const FrameFormat& a, const FrameFormat& b) {
  return a.width == b.width && a.height == b.height && a.stride == b.stride && a.fourcc == b.fourcc;
}
inline bool operator!=(const FrameFormat& a, const FrameFormat& b) { return !(a == b); }

// Which engines may be started with a format.
enum class FormatFit {
  kNoEngine,        // Not a format: frames of it would overrun any engine.
  kBackgroundOnly,  // NV12 with padded rows: the framing engine gets no stride.
  kEveryEngine,
};

struct FormatCheck {
  FormatFit fit;
  const char* problem;  // Why an engine cannot take it; null with kEveryEngine.
};

// Checks a host's format: width and height not 0, rows at least as long as
// their pixels (width bytes for NV12, 2 × width for YUY2), even NV12 sizes,
// and a buffer (BufferBytes) that fits 32 bits. Other FourCCs have no known
// row size; only their sizes and their engine frame size are checked.
//
//   if (CheckFrameFormat(format).fit == FormatFit::kNoEngine) ...
FormatCheck CheckFrameFormat(const FrameFormat& format);

// The bytes a host's frame buffer holds: height × stride for YUY2, height ×
// stride × 3 / 2 for NV12 (a luma plane and a half-height chroma plane of
// the same stride), width × height × 3 / 2 for any other FourCC.
uint64_t BufferBytes(const FrameFormat& format);

// The frame size the background engine's Start is given: rows times stride
// for YUY2, one and a half bytes per pixel of the width for every other
// FourCC (for NV12 the width counts, not the stride).
uint64_t FrameBytes(const FrameFormat& format);

// The FourCC as its four characters ("NV12"), or "0x" and eight hex digits
// when they are not all printable; |text| ends with a zero.
void FourccText(uint32_t fourcc, char (&text)[11]);

}  // namespace vxa

#endif  // VXA_ENGINES_FRAMEFORMAT_H_
