/*
 * Converts between RGB pictures and NV12 or YUY2 frames. Both directions ask LayoutOf for the
 * frame's layout and PixelOffsetsAt for the bytes of a pixel, so the loops hold no plane or
 * packing arithmetic of their own. RgbToFrame writes luma for each pixel first, then one averaged
 * chroma pair per block; FrameToRgb reads all three bytes back for each pixel.
 */
#include "toolkit/pictures/YuvFrame.h"

#include <algorithm>

#include "VXASolution.h"
#include "toolkit/geometry/Bt601.h"
#include "toolkit/geometry/FrameLayout.h"

namespace vxa::simulator {
namespace {

using geometry::MeanOf;

uint8_t LumaOf(const uint8_t* p) { return geometry::RgbToYuvBt601(p[0], p[1], p[2]).y; }

// Chroma of the mean of |count| pixels whose channels sum to r, g, b.
void ChromaOf(int r, int g, int b, int count, uint8_t* u, uint8_t* v) {
  const geometry::Yuv yuv =
      geometry::RgbToYuvBt601(MeanOf(r, count), MeanOf(g, count), MeanOf(b, count));
  *u = yuv.u;
  *v = yuv.v;
}

// |image| sizes are even, so every layout is one.
geometry::FrameLayout LayoutOf(PixelFormat format, int width, int height) {
  geometry::FrameLayout layout;
  geometry::MakeFrameLayout(FourccOf(format), static_cast<uint32_t>(width),
                            static_cast<uint32_t>(height), 0, &layout);
  return layout;
}

geometry::PixelBytes PixelOffsetsAt(const geometry::FrameLayout& layout, int x, int y) {
  return geometry::PixelOffsets(layout, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

void ToRgb(int y, int u, int v, uint8_t* out) {
  const geometry::Rgb rgb = geometry::YuvToRgbBt601(y, u, v);
  out[0] = rgb.r;
  out[1] = rgb.g;
  out[2] = rgb.b;
}

}  // namespace

uint32_t FourccOf(PixelFormat format) {
  // Whatever is not kNv12 counts as YUY2; a further format would need its own case here and in
  // RgbToFrame's chromaRows.
  return format == PixelFormat::kNv12 ? kVxaFourccNv12 : kVxaFourccYuy2;
}

uint32_t StrideOf(PixelFormat format, int width) {
  return geometry::MinimumStride(FourccOf(format), static_cast<uint32_t>(width));
}

size_t FrameBytes(PixelFormat format, int width, int height) {
  return LayoutOf(format, width, height).bytes;
}

void RgbToFrame(const RgbImage& image, PixelFormat format, std::vector<uint8_t>* frame) {
  const geometry::FrameLayout layout = LayoutOf(format, image.width, image.height);
  // Sized before data() is taken, since a resize may move the buffer.
  frame->resize(layout.bytes);
  uint8_t* out = frame->data();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      out[PixelOffsetsAt(layout, x, y).y] = LumaOf(image.At(x, y));
  }
  // One chroma pair for two pixels of a row, and in NV12 for two rows.
  const int chromaRows = format == PixelFormat::kNv12 ? 2 : 1;
  for (int y = 0; y < image.height; y += chromaRows) {
    for (int x = 0; x < image.width; x += 2) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < chromaRows; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          // Reads one pixel to the right and, in NV12, one row down, which stays inside the
          // picture only because its sizes are even.
          const uint8_t* p = image.At(x + dx, y + dy);
          r += p[0];
          g += p[1];
          b += p[2];
        }
      }
      const geometry::PixelBytes at = PixelOffsetsAt(layout, x, y);
      // The divisor is 4 for NV12 and 2 for YUY2: reds of 10, 20, 30 and 40 in an NV12 block sum
      // to 100 and average 25.
      ChromaOf(r, g, b, 2 * chromaRows, &out[at.u], &out[at.v]);
    }
  }
}

// The frame must hold FrameBytes bytes for this format and size; nothing here checks it.
void FrameToRgb(const uint8_t* frame, PixelFormat format, int width, int height, RgbImage* image) {
  *image = RgbImage(width, height);
  const geometry::FrameLayout layout = LayoutOf(format, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Neighbours in a block share one chroma pair and nothing is interpolated, so colour detail
      // finer than a block does not survive a round trip.
      const geometry::PixelBytes at = PixelOffsetsAt(layout, x, y);
      ToRgb(frame[at.y], frame[at.u], frame[at.v], image->At(x, y));
    }
  }
}

}  // namespace vxa::simulator
