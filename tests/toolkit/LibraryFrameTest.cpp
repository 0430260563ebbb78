// The layout frames are handed to the library in, and the copies into it.
#include <gtest/gtest.h>

#include <vector>

#include "VXASolution.h"
#include "toolkit/geometry/LibraryFrame.h"

namespace vxa::geometry {
namespace {

TEST(LibraryFrame, Nv12IsPackedAndYuy2KeepsItsStride) {
  // A stride of 0 asks for unpadded rows. The UV rows keep the odd width of 641 bytes instead of
  // growing to 642, and 481 rows of luma need 241 of chroma.
  const LibraryLayout nv12 = MakeLibraryLayout(kVxaFourccNv12, 641, 481, 0);
  EXPECT_EQ(nv12.stride(), 641u);
  EXPECT_EQ(nv12.planes[1].offset, 641u * 481u);
  EXPECT_EQ(nv12.planes[1].rows, 241u);
  EXPECT_EQ(nv12.frameBytes, 641u * 481u + 641u * 241u);

  // 641 pixels take 321 pairs of 4 bytes, 1284 in all, so 1288 carries 4 bytes of padding that
  // must survive.
  const LibraryLayout yuy2 = MakeLibraryLayout(kVxaFourccYuy2, 641, 3, 1288);
  EXPECT_EQ(yuy2.stride(), 1288u);
  EXPECT_EQ(yuy2.planeCount, 1);
  EXPECT_EQ(yuy2.frameBytes, 1288u * 3u);

  // A format the library layout does not cover is reported by a plane count of 0.
  EXPECT_EQ(MakeLibraryLayout(0x34324752 /* RGB4 */, 64, 64, 256).planeCount, 0);
}

// A padded 5x3 NV12 frame: Y rows of 8 bytes, then a gap, then UV rows of 8.
struct PaddedNv12 {
  // The filler 0xEE is larger than any sample the test writes (at most 115), so a stray copy
  // shows. The views below point into this vector: it must be declared first, and a copied struct
  // would still point at the source's bytes.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(8 * 3 + 16 + 8 * 2, 0xEE);
  PlaneView planes[2] = {{bytes.data(), 8}, {bytes.data() + int64_t{8} * 3 + 16, 8}};
};

TEST(LibraryFrame, PaddedFramesArePackedAndUnpackedByteForByte) {
  const LibraryLayout layout = MakeLibraryLayout(kVxaFourccNv12, 5, 3, 0);
  PaddedNv12 frame;
  EXPECT_FALSE(MatchesLayout(layout, frame.planes));
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 5; ++column)
      frame.planes[0].data[row * 8 + column] = uint8_t(10 * row + column);
  }
  for (int row = 0; row < 2; ++row) {
    // Width 5 needs three UV pairs, so six bytes are filled; the sixth, 105 or 115, must not
    // appear in the packed frame.
    for (int column = 0; column < 6; ++column)
      frame.planes[1].data[row * 8 + column] = uint8_t(100 + 10 * row + column);
  }
  std::vector<uint8_t> packed(layout.frameBytes);
  PackFrame(layout, frame.planes, packed.data());
  // Odd widths: the packed UV row holds |width| bytes, the last V stays out.
  const std::vector<uint8_t> expected = {0,   1,   2,   3,   4,   10,  11,  12,  13,
                                         14,  20,  21,  22,  23,  24,  100, 101, 102,
                                         103, 104, 110, 111, 112, 113, 114};
  EXPECT_EQ(packed, expected);

  PaddedNv12 copy;
  UnpackFrame(layout, packed.data(), copy.planes);
  // Unpacking may touch only the five picture bytes of a row; columns 5 to 7 are padding and keep
  // the filler.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 8; ++column) {
      EXPECT_EQ(copy.planes[0].data[row * 8 + column],
                column < 5 ? frame.planes[0].data[row * 8 + column] : 0xEE);
    }
  }
  EXPECT_EQ(copy.bytes[size_t{8} * 3], 0xEE) << "the gap before the UV plane is left alone";
}

TEST(LibraryFrame, FramesInTheLibrarysLayoutAreUsedInPlace) {
  std::vector<uint8_t> bytes(640 * 480 * 3 / 2);
  const LibraryLayout layout = MakeLibraryLayout(kVxaFourccNv12, 640, 480, 0);
  const PlaneView packed[2] = {{bytes.data(), 640}, {bytes.data() + int64_t{640} * 480, 640}};
  EXPECT_TRUE(MatchesLayout(layout, packed));
  // Both strides still match, so only the UV plane's start, one row late, can give the mismatch.
  // This view runs past the end of the buffer and may be compared but not read through.
  const PlaneView gap[2] = {{bytes.data(), 640}, {bytes.data() + int64_t{640} * 481, 640}};
  EXPECT_FALSE(MatchesLayout(layout, gap));
}

}  // namespace
}  // namespace vxa::geometry
