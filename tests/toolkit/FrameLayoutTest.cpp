// Frame sizes and pixel addresses in NV12 and YUY2, odd sizes and padded
// rows included.
#include <gtest/gtest.h>

#include "VXASolution.h"
#include "toolkit/geometry/FrameLayout.h"

namespace vxa::geometry {
namespace {

TEST(FrameLayout, SizesRoundChromaUpAndRefuseWhatDoesNotFit) {
  struct Case {
    uint32_t fourcc, width, height, stride;
    bool made;
    uint32_t wantStride, wantLines;
  };
  const Case cases[] = {
      {kVxaFourccNv12, 640, 480, 0, true, 640, 720},
      {kVxaFourccNv12, 641, 481, 0, true, 642, 481 + 241},
      {kVxaFourccNv12, 640, 480, 704, true, 704, 720},
      {kVxaFourccYuy2, 641, 3, 0, true, 1284, 3},
      {kVxaFourccYuy2, 640, 480, 1536, true, 1536, 480},
      {kVxaFourccNv12, 641, 480, 641, false, 0, 0},  // Row too short for the chroma.
      {kVxaFourccYuy2, 640, 480, 1279, false, 0, 0},
      {kVxaFourccNv12, 640, 0, 0, false, 0, 0},
      {kVxaFourccNv12, 0, 480, 0, false, 0, 0},
      {0x34324752 /* RGB4 */, 64, 64, 256, false, 0, 0},
      {kVxaFourccYuy2, 65536, 32768, 0, false, 0, 0},  // 4 GB.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " stride " << c.stride);
    FrameLayout layout;
    ASSERT_EQ(MakeFrameLayout(c.fourcc, c.width, c.height, c.stride, &layout), c.made);
    if (!c.made) continue;
    EXPECT_EQ(layout.stride, c.wantStride);
    EXPECT_EQ(layout.lines, c.wantLines);
    EXPECT_EQ(layout.bytes, c.wantStride * c.wantLines);
  }
}

TEST(FrameLayout, PixelsShareChromaWithTheirPairAndNv12RowPair) {
  // 6x4 with rows of 8 bytes: the padding must not be taken for pixels.
  FrameLayout nv12;
  ASSERT_TRUE(MakeFrameLayout(kVxaFourccNv12, 6, 4, 8, &nv12));
  const PixelBytes a = PixelOffsets(nv12, 3, 3);
  EXPECT_EQ(a.y, 3u * 8 + 3);
  EXPECT_EQ(a.u, 4u * 8 + 1 * 8 + 2);  // The chroma plane's second row, pair 2..3.
  EXPECT_EQ(a.v, a.u + 1);
  EXPECT_EQ(PixelOffsets(nv12, 2, 2).u, a.u);

  FrameLayout yuy2;
  ASSERT_TRUE(MakeFrameLayout(kVxaFourccYuy2, 6, 4, 16, &yuy2));
  const PixelBytes b = PixelOffsets(yuy2, 3, 2);
  EXPECT_EQ(b.y, 2u * 16 + 3 * 2);
  EXPECT_EQ(b.u, 2u * 16 + 2 * 2 + 1);
  EXPECT_EQ(b.v, 2u * 16 + 2 * 2 + 3);
  EXPECT_EQ(PixelOffsets(yuy2, 2, 2).v, b.v);
}

}  // namespace
}  // namespace vxa::geometry
