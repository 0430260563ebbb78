// Face boxes to the library's Q31 edges and back.
#include <gtest/gtest.h>

#include "framing/FaceMapping.h"
#include "toolkit/geometry/FaceBoxes.h"

namespace vxa::geometry {
namespace {

struct BoxCase {
  uint32_t frameWidth{}, frameHeight{};
  PixelBox box;
  PixelRect pixels{};  // What the library makes of it, right and bottom inclusive.
};

// The library truncates; the Q31 edges must be rounded so that it still
// lands on the pixel the box started at and keeps the box's size.
TEST(FaceBoxes, TheLibrarySeesTheBoxItWasGiven) {
  const BoxCase cases[] = {
      {640, 480, {320, 120, 160, 180}, {320, 120, 479, 299}},
      {641, 481, {1, 1, 3, 3}, {1, 1, 3, 3}},
      {3, 3, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {1920, 1080, {1233, 517, 211, 307}, {1233, 517, 1443, 823}},
      {7680, 4320, {7001, 4001, 97, 89}, {7001, 4001, 7097, 4089}},
      {640, 480, {0, 0, 1, 1}, {0, 0, 0, 0}},
      // Clipped to the frame first; a box reaching the far edge loses its
      // last pixel, since Q31 has no exact 1.
      {640, 480, {600, 400, 100, 100}, {600, 400, 638, 478}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.frameWidth << "x" << c.frameHeight << " box " << c.box.x << "," << c.box.y
                 << " " << c.box.width << "x" << c.box.height);
    const FaceRect rect = BoxToQ31(c.box, c.frameWidth, c.frameHeight);
    const PixelRect pixels = FaceToPixels(rect, c.frameWidth, c.frameHeight);
    EXPECT_EQ(pixels.left, c.pixels.left);
    EXPECT_EQ(pixels.top, c.pixels.top);
    EXPECT_EQ(pixels.right, c.pixels.right);
    EXPECT_EQ(pixels.bottom, c.pixels.bottom);
    // An engine reads the edges as the library does.
    EXPECT_EQ(PixelOfQ31(rect.left, static_cast<int32_t>(c.frameWidth)), pixels.left);
    EXPECT_EQ(PixelOfQ31(rect.bottom, static_cast<int32_t>(c.frameHeight)) - 1, pixels.bottom);
  }
}

TEST(FaceBoxes, MappedEdgesBecomeBoxesInsideTheFrame) {
  struct Case {
    PixelRect face{};  // In pixels of a 640x480 frame.
    PixelRect crop{};
    bool visible{};
    PixelBox box;
  };
  const Case cases[] = {
      // The whole frame as crop gives the box back.
      {{320, 120, 479, 299}, {0, 0, 639, 479}, true, {320, 120, 160, 180}},
      // A half-size crop doubles it; the last pixel maps to where its
      // doubled copy starts.
      {{320, 120, 479, 299}, {160, 120, 479, 359}, true, {320, 0, 319, 359}},
      // Partly outside the crop: clipped to the output frame.
      {{100, 100, 199, 199}, {150, 150, 469, 389}, true, {0, 0, 99, 99}},
      // Wholly outside: gone.
      {{0, 0, 49, 49}, {320, 240, 639, 479}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "face " << c.face.left << "," << c.face.top << " crop "
                                      << c.crop.left << "," << c.crop.top);
    FaceRect rect{};
    MapFaceIntoCrop(c.face, c.crop, ScaleForCrop(c.crop, 640, 480), 640, 480, &rect);
    PixelBox box;
    ASSERT_EQ(Q31ToBox(rect, 640, 480, &box), c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    EXPECT_EQ(box.width, c.box.width);
    EXPECT_EQ(box.height, c.box.height);
  }
}

}  // namespace
}  // namespace vxa::geometry
