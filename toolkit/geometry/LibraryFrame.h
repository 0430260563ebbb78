#ifndef VXA_TOOLKIT_GEOMETRY_LIBRARYFRAME_H_
#define VXA_TOOLKIT_GEOMETRY_LIBRARYFRAME_H_

// The memory layout in which the library is handed a frame. The framing
// engine learns only the width and height, so NV12 goes to the library
// tightly packed: rows of exactly |width| bytes, the interleaved UV plane
// straight after the Y plane. YUY2 keeps the negotiated row stride, which the
// library is told. A frame laid out differently (padded rows, a gap before the
// UV plane) is copied into this layout and the result copied back. Unlike
// FrameLayout, an odd NV12 width keeps rows of |width| bytes: the framing
// engine can be told no other stride.

#include <cstddef>
#include <cstdint>

namespace vxa::geometry {

struct PlaneShape {
  size_t offset = 0;    // From the start of the frame.
  size_t stride = 0;    // Bytes from one row to the next.
  size_t rowBytes = 0;  // Bytes of a row that hold pixels.
  size_t rows = 0;
};

struct LibraryLayout {
  uint32_t fourcc = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  int planeCount = 0;
  PlaneShape planes[2];
  size_t frameBytes = 0;

  // The stride given to SetFormat.
  [[nodiscard]] uint32_t stride() const { return static_cast<uint32_t>(planes[0].stride); }
};

// |yuy2Stride| is the negotiated row stride, used for YUY2 only. An unknown
// fourcc gives a layout with no planes.
LibraryLayout MakeLibraryLayout(uint32_t fourcc, uint32_t width, uint32_t height,
                                size_t yuy2Stride);

// A mapped frame as GStreamer describes it: one pointer and stride per plane.
struct PlaneView {
  uint8_t* data = nullptr;
  size_t stride = 0;
};

// True when the planes already sit as |layout| says, so the library can work
// on the frame's own memory.
bool MatchesLayout(const LibraryLayout& layout, const PlaneView* planes);

// Copies the pixel bytes of each plane between a frame and a buffer of
// layout.frameBytes bytes laid out as |layout|.
void PackFrame(const LibraryLayout& layout, const PlaneView* planes, uint8_t* packed);
void UnpackFrame(const LibraryLayout& layout, const uint8_t* packed, const PlaneView* planes);

}  // namespace vxa::geometry

#endif  // VXA_TOOLKIT_GEOMETRY_LIBRARYFRAME_H_
