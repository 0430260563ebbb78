/*
 * Converts between OBS frames and the packed NV12 or YUY2 buffers the library works on. Configure
 * fixes format, layout and buffer sizes and must succeed first; then, for each frame, Load fills
 * both buffers, the library writes to the destination, and Store converts that back into the
 * frame. Changed compares the two buffers in between. YUY2 stays YUY2, while the planar formats
 * travel as NV12.
 */
#include "integrations/obs/FrameBridge.h"

#include <libyuv/convert.h>
#include <libyuv/convert_from.h>

#include <cstring>

#include "VXASolution.h"

namespace vxa::obs {
namespace {

int Stride(uint32_t linesize) { return static_cast<int>(linesize); }

}  // namespace

bool IsSupportedFormat(video_format format) {
  switch (format) {
    case VIDEO_FORMAT_NV12:
    case VIDEO_FORMAT_YUY2:
    case VIDEO_FORMAT_I420:
    case VIDEO_FORMAT_I422:
    case VIDEO_FORMAT_I444:
      return true;
    default:
      return false;
  }
}

bool FrameBridge::Configure(video_format format, uint32_t width, uint32_t height) {
  // Cleared first, so a rejected format or size leaves the bridge unconfigured, and Load and Store
  // then fall through to their default cases.
  format_ = VIDEO_FORMAT_NONE;
  layout_ = geometry::LibraryLayout();
  if (!IsSupportedFormat(format) || width == 0 || height == 0) return false;
  const uint32_t fourcc = format == VIDEO_FORMAT_YUY2 ? kVxaFourccYuy2 : kVxaFourccNv12;
  // The library takes NV12 of even sizes only: its rows hold whole pairs.
  if (fourcc == kVxaFourccNv12 && (width % 2 != 0 || height % 2 != 0)) return false;
  // Two pixels share four bytes and an odd last pixel takes a whole group: width 5 gives 3 groups,
  // 12 bytes.
  const size_t yuy2Stride = (size_t{width} + 1) / 2 * 4;
  layout_ = geometry::MakeLibraryLayout(fourcc, width, height, yuy2Stride);
  source_.assign(layout_.frameBytes, 0);
  destination_.assign(layout_.frameBytes, 0);
  format_ = format;
  return true;
}

// The frame must have the size and format given to Configure, as neither is checked again here.
void FrameBridge::Load(const obs_source_frame& frame) {
  const int width = static_cast<int>(layout_.width);
  const int height = static_cast<int>(layout_.height);
  uint8_t* y = source_.data();
  // The last plane is the chroma plane for NV12. The planar cases below use it; the others leave
  // the plane offsets to PackFrame.
  uint8_t* uv = source_.data() + layout_.planes[layout_.planeCount - 1].offset;
  const int uvStride = static_cast<int>(layout_.planes[layout_.planeCount - 1].stride);
  switch (format_) {
    case VIDEO_FORMAT_NV12:
    case VIDEO_FORMAT_YUY2: {
      geometry::PlaneView planes[2] = {{frame.data[0], frame.linesize[0]},
                                       {frame.data[1], frame.linesize[1]}};
      geometry::PackFrame(layout_, planes, source_.data());
      break;
    }
    case VIDEO_FORMAT_I420:
      libyuv::I420ToNV12(frame.data[0], Stride(frame.linesize[0]), frame.data[1],
                         Stride(frame.linesize[1]), frame.data[2], Stride(frame.linesize[2]), y,
                         width, uv, uvStride, width, height);
      break;
    case VIDEO_FORMAT_I422:
      // NV21 with the chroma planes given the other way round is NV12.
      libyuv::I422ToNV21(frame.data[0], Stride(frame.linesize[0]), frame.data[2],
                         Stride(frame.linesize[2]), frame.data[1], Stride(frame.linesize[1]), y,
                         width, uv, uvStride, width, height);
      break;
    case VIDEO_FORMAT_I444:
      libyuv::I444ToNV12(frame.data[0], Stride(frame.linesize[0]), frame.data[1],
                         Stride(frame.linesize[1]), frame.data[2], Stride(frame.linesize[2]), y,
                         width, uv, uvStride, width, height);
      break;
    default:
      return;
  }
  // The destination starts as a copy of the source, so bytes the library does not write come out
  // as they went in and Changed does not count them.
  std::memcpy(destination_.data(), source_.data(), layout_.frameBytes);
}

bool FrameBridge::Changed() const {
  return std::memcmp(source_.data(), destination_.data(), layout_.frameBytes) != 0;
}

// Writes into the frame's own planes. I422 and I444 come back with only the chroma detail that
// NV12 kept, even where the library changed nothing.
void FrameBridge::Store(obs_source_frame* frame) const {
  const int width = static_cast<int>(layout_.width);
  const int height = static_cast<int>(layout_.height);
  const uint8_t* y = destination_.data();
  const uint8_t* uv = destination_.data() + layout_.planes[layout_.planeCount - 1].offset;
  const int uvStride = static_cast<int>(layout_.planes[layout_.planeCount - 1].stride);
  switch (format_) {
    case VIDEO_FORMAT_NV12:
    case VIDEO_FORMAT_YUY2: {
      geometry::PlaneView planes[2] = {{frame->data[0], frame->linesize[0]},
                                       {frame->data[1], frame->linesize[1]}};
      geometry::UnpackFrame(layout_, destination_.data(), planes);
      break;
    }
    case VIDEO_FORMAT_I420:
      libyuv::NV12ToI420(y, width, uv, uvStride, frame->data[0], Stride(frame->linesize[0]),
                         frame->data[1], Stride(frame->linesize[1]), frame->data[2],
                         Stride(frame->linesize[2]), width, height);
      break;
    case VIDEO_FORMAT_I422:
    case VIDEO_FORMAT_I444: {
      // Back through I420 in place: luma is copied as it is, chroma is
      // spread over the rows (and, for I444, the columns) it came from.
      const bool full = format_ == VIDEO_FORMAT_I444;
      // The doubled chroma strides put each chroma row on every second row of the frame's plane:
      // rows 0 and 1 land on rows 0 and 2, leaving 1 and 3 to be filled below.
      libyuv::NV12ToI420(y, width, uv, uvStride, frame->data[0], Stride(frame->linesize[0]),
                         frame->data[1], Stride(frame->linesize[1]) * 2, frame->data[2],
                         Stride(frame->linesize[2]) * 2, width, height);
      const int chromaWidth = full ? width : (width + 1) / 2;
      for (int plane = 1; plane <= 2; ++plane) {
        uint8_t* data = frame->data[plane];
        const size_t stride = frame->linesize[plane];
        for (int row = 0; row < height; row += 2) {
          uint8_t* top = data + row * stride;
          if (full) {
            // Runs from right to left because the row is widened in place. With width 4, x = 1
            // fills 3 and 2, then x = 0 fills 1 and 0; the other way round, top[1] would be
            // overwritten before it was read.
            for (int x = (width + 1) / 2 - 1; x >= 0; --x) {
              const ptrdiff_t pair = ptrdiff_t{2} * x;
              if (pair + 1 < chromaWidth) top[pair + 1] = top[x];
              top[pair] = top[x];
            }
          }
          // The row below gets the same chroma, after any widening, so that it receives the full
          // row.
          if (row + 1 < height) std::memcpy(top + stride, top, static_cast<size_t>(chromaWidth));
        }
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vxa::obs
