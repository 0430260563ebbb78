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

}  // namespace vxa

#endif  // VXA_ENGINES_FRAMEFORMAT_H_
