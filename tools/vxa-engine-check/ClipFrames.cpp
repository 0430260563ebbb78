#include "tools/vxa-engine-check/ClipFrames.h"

#include <algorithm>

#include "toolkit/pictures/FaceQ31.h"
#include "toolkit/pictures/SyntheticClip.h"
#include "toolkit/pictures/YuvFrame.h"

namespace vxa::enginecheck {

FrameFormat PackedFormat(uint32_t width, uint32_t height, uint32_t fourcc) {
  FrameFormat format;
  format.width = width;
  format.height = height;
  format.stride = fourcc == kVxaFourccYuy2 ? width * 2 : width;
  format.fourcc = fourcc;
  return format;
}

std::vector<ClipFrame> MakeClipFrames(const FrameFormat& format, int count, int step) {
  const int width = static_cast<int>(format.width);
  const int height = static_cast<int>(format.height);
  const auto pixelFormat = format.fourcc == kVxaFourccYuy2 ? simulator::PixelFormat::kYuy2
                                                           : simulator::PixelFormat::kNv12;
  simulator::SyntheticClip clip(width, height);
  simulator::ClipFrame picture;
  std::vector<ClipFrame> frames(static_cast<size_t>(count));
  for (int index = 0; index < count * step; ++index) {
    clip.Next(&picture);
    if (index % step != 0) continue;
    ClipFrame& frame = frames[static_cast<size_t>(index / step)];
    simulator::RgbToFrame(picture.picture, pixelFormat, &frame.bytes);
    frame.picture = picture.picture;
    for (const simulator::PixelBox& box : picture.faces) {
      if (frame.faceCount == kVxaMaxFaces) break;
      const PixelRect inside = {std::max(box.left, 0), std::max(box.top, 0),
                                std::min(box.right, width) - 1, std::min(box.bottom, height) - 1};
      if (inside.right < inside.left || inside.bottom < inside.top) continue;
      frame.faces[frame.faceCount] = inside;
      frame.meta.faces[frame.faceCount] = simulator::FaceRectFromPixels(box, width, height);
      ++frame.faceCount;
    }
    frame.meta.faceCount = frame.faceCount;
  }
  return frames;
}

}  // namespace vxa::enginecheck
