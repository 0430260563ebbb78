/*
 * Builds test pictures in a given frame format from the simulator's synthetic clip. MakeClipFrames
 * steps through the clip, converts the wanted frames to packed NV12 or YUY2, lays their rows out
 * at the format's stride and records the faces both as pixel rectangles and as metadata.
 * PackedFormat and PaddedNv12Format supply formats whose stride decides whether padding is put in.
 */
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

FrameFormat PaddedNv12Format(uint32_t width, uint32_t height) {
  FrameFormat format = PackedFormat(width, height, kVxaFourccNv12);
  constexpr uint32_t kRowAlignment = 64;
  // Rounds up after adding a whole 64, so there is always padding, 64 to 127 bytes: width 640
  // gives 704 and 642 gives 768.
  format.stride = (width + kRowAlignment + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  return format;
}

uint32_t PixelRowBytes(const FrameFormat& format) {
  return format.fourcc == kVxaFourccYuy2 ? format.width * 2 : format.width;
}

namespace {

// |packed| rows laid out at the format's stride.
std::vector<uint8_t> WithStride(const std::vector<uint8_t>& packed, const FrameFormat& format) {
  const size_t row = PixelRowBytes(format);
  if (format.stride == row) return packed;
  std::vector<uint8_t> padded(static_cast<size_t>(BufferBytes(format)), 0);
  const size_t rows = packed.size() / row;
  for (size_t y = 0; y < rows; ++y)
    std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                padded.begin() + static_cast<std::ptrdiff_t>(y * format.stride));
  return padded;
}

}  // namespace

std::vector<ClipFrame> MakeClipFrames(const FrameFormat& format, int count, int step) {
  const int width = static_cast<int>(format.width);
  const int height = static_cast<int>(format.height);
  const auto pixelFormat = format.fourcc == kVxaFourccYuy2 ? simulator::PixelFormat::kYuy2
                                                           : simulator::PixelFormat::kNv12;
  simulator::SyntheticClip clip(width, height);
  simulator::ClipFrame picture;
  std::vector<ClipFrame> frames(static_cast<size_t>(count));
  for (int index = 0; index < count * step; ++index) {
    // Drawn even when skipped, since the clip moves on with Next: with step 3, pictures 0, 3 and 6
    // are kept.
    clip.Next(&picture);
    if (index % step != 0) continue;
    ClipFrame& frame = frames[static_cast<size_t>(index / step)];
    std::vector<uint8_t> packed;
    simulator::RgbToFrame(picture.picture, pixelFormat, &packed);
    frame.bytes = WithStride(packed, format);
    frame.picture = picture.picture;
    for (const simulator::PixelBox& box : picture.faces) {
      if (frame.faceCount == kVxaMaxFaces) break;
      // The box's right and bottom are exclusive, the rectangle's inclusive: in a width of 640,
      // -10 to 20 becomes 0 to 19.
      const PixelRect inside = {std::max(box.left, 0), std::max(box.top, 0),
                                std::min(box.right, width) - 1, std::min(box.bottom, height) - 1};
      // A box wholly outside the picture comes out reversed and is dropped from both forms, which
      // keeps their indexes in step.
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
