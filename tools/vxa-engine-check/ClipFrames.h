#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CLIPFRAMES_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CLIPFRAMES_H_

// Frames of the simulator's synthetic clip in a host's format, with their
// faces in both forms the engines get: pixels (framing) and the host's
// metadata (background).

#include <cstdint>
#include <vector>

#include "VXASolution.h"
#include "engines/FrameFormat.h"
#include "engines/PixelRect.h"
#include "toolkit/pictures/Image.h"

namespace vxa::enginecheck {

struct ClipFrame {
  std::vector<uint8_t> bytes;  // Rows of the format's stride, the padding zero.
  simulator::RgbImage picture;
  uint32_t faceCount = 0;
  PixelRect faces[kVxaMaxFaces] = {};  // The rest zero, as the library leaves them.
  FrameMetadata meta{};
};

// |count| consecutive frames of the clip, every |step|-th one.
std::vector<ClipFrame> MakeClipFrames(const FrameFormat& format, int count, int step = 1);

// The format of packed frames of |width| x |height| in |fourcc|.
FrameFormat PackedFormat(uint32_t width, uint32_t height, uint32_t fourcc);
// NV12 with rows padded past the width, as cameras with aligned rows give.
FrameFormat PaddedNv12Format(uint32_t width, uint32_t height);

// The bytes of pixels in each row of |format|, without the padding.
uint32_t PixelRowBytes(const FrameFormat& format);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CLIPFRAMES_H_
