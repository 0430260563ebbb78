// Views of the frames the sample engines read and write. The buffers belong
// to the caller.
#ifndef VXA_SAMPLES_ENGINES_COMMON_FRAMEVIEWS_H_
#define VXA_SAMPLES_ENGINES_COMMON_FRAMEVIEWS_H_

#include <cstdint>

namespace vxa::samples {

// NV12: a Y plane of width x height bytes, then a plane of interleaved U,V
// pairs at half resolution both ways. Strides are in bytes.
template <typename Byte>
struct Nv12Frame {
  Byte* y;
  int32_t yStride;
  Byte* uv;
  int32_t uvStride;
  int32_t width;
  int32_t height;
};

using Nv12View = Nv12Frame<uint8_t>;
using ConstNv12View = Nv12Frame<const uint8_t>;

// A frame whose planes follow each other without padding: stride = width and
// the UV plane right after the Y plane.
template <typename Byte>
Nv12Frame<Byte> PackedNv12(Byte* base, int32_t width, int32_t height) {
  return Nv12Frame<Byte>{base,  width, base + static_cast<int64_t>(width) * height,
                         width, width, height};
}

inline ConstNv12View AsConst(const Nv12View& frame) {
  return ConstNv12View{frame.y, frame.yStride, frame.uv, frame.uvStride, frame.width, frame.height};
}

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_FRAMEVIEWS_H_
