/*
 * Checks how a crop window is chosen around faces and how it moves from frame to frame. TargetCrop
 * is tested on fixed sets of faces, while CropGlide is stepped through sequences of frames in
 * which a face jumps, wobbles, vanishes or walks. Most sequences go through Glider, which keeps
 * the previous window, checks each new one against it and counts moves and cuts for the tests to
 * judge. Its record starts as the whole frame, so it relies on CropGlide starting there after
 * Reset. Rectangles include their right and bottom edges, hence the + 1 in each width and height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "samples/engines/common/CropGlide.h"

namespace vxa::samples {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 360;

void ExpectWellFormed(const PixelRect& crop) {
  EXPECT_GE(crop.left, 0);
  EXPECT_GE(crop.top, 0);
  EXPECT_LE(crop.right, kWidth - 1);
  EXPECT_LE(crop.bottom, kHeight - 1);
  int32_t width = crop.right - crop.left + 1;
  int32_t height = crop.bottom - crop.top + 1;
  // Whole pixels cannot always meet the aspect exactly: a width of 300 calls for a height of
  // 168.75, so 168 and 169 both pass.
  EXPECT_NEAR(height, double(width) * kHeight / kWidth, 1.0) << "aspect";
  // The window may not shrink below a third of the frame. Multiplying avoids integer division,
  // which would turn 640 / 3 into 213 and accept a width that is just too small.
  EXPECT_GE(width * 3, kWidth);
  EXPECT_GE(height * 3, kHeight);
}

struct FacesCase {
  // Becomes part of the test's name, so it must be unique in the list and made of letters and
  // digits.
  const char* name;
  std::vector<PixelRect> faces;
};

class TargetCropTest : public ::testing::TestWithParam<FacesCase> {};

TEST_P(TargetCropTest, HoldsEveryFaceWithItsMarginAtTheFramesAspect) {
  const std::vector<PixelRect>& faces = GetParam().faces;
  PixelRect crop = TargetCrop(kWidth, kHeight, faces.data(), static_cast<uint32_t>(faces.size()));
  ExpectWellFormed(crop);
  // One margin is computed from the whole list and applied to each face, so the expectation
  // follows FaceMargin rather than a number fixed here.
  int32_t margin = FaceMargin(kWidth, kHeight, faces.data(), static_cast<uint32_t>(faces.size()));
  bool anyInside = false;
  for (const PixelRect& face : faces) {
    // A face counts if its edges are in order and it shares at least one pixel with the frame. A
    // right edge of -1 or a left edge of 640 misses by one pixel.
    bool inside = face.right >= face.left && face.bottom >= face.top && face.right >= 0 &&
                  face.bottom >= 0 && face.left < kWidth && face.top < kHeight;
    if (!inside) continue;
    anyInside = true;
    // The margin is required only as far as the frame reaches: for a face starting at -40 the
    // bound is 0, not a negative column.
    EXPECT_LE(crop.left, std::max(face.left - margin, 0));
    EXPECT_LE(crop.top, std::max(face.top - margin, 0));
    EXPECT_GE(crop.right, std::min(face.right + margin, kWidth - 1));
    EXPECT_GE(crop.bottom, std::min(face.bottom + margin, kHeight - 1));
  }
  if (!anyInside) {
    EXPECT_EQ(crop.left, 0);
    EXPECT_EQ(crop.top, 0);
    EXPECT_EQ(crop.right, kWidth - 1);
    EXPECT_EQ(crop.bottom, kHeight - 1);
  }
}

// Each rectangle is left, top, right, bottom, so {300, 150, 339, 199} is 40 x 50 pixels. TallFace
// is 320 rows high, which forces a window about 569 columns wide to keep the aspect.
INSTANTIATE_TEST_SUITE_P(
    Faces, TargetCropTest,
    ::testing::Values(FacesCase{"None", {}}, FacesCase{"OneInTheMiddle", {{300, 150, 339, 199}}},
                      FacesCase{"TinyFaceGivesAThirdOfTheFrame", {{400, 100, 403, 104}}},
                      FacesCase{"AgainstTheTopLeftCorner", {{0, 0, 59, 79}}},
                      FacesCase{"AgainstTheBottomRightCorner", {{590, 290, 639, 359}}},
                      FacesCase{"TallFace", {{300, 20, 329, 339}}},
                      FacesCase{"WideApart", {{10, 150, 49, 199}, {590, 160, 629, 209}}},
                      FacesCase{"FillsTheFrame", {{0, 0, 639, 359}}},
                      FacesCase{"PartlyOutside", {{-40, -30, 39, 59}, {600, 300, 700, 400}}},
                      FacesCase{"WhollyOutside",
                                {{-100, -100, -1, -1}, {640, 0, 700, 50}, {0, 360, 50, 400}}},
                      FacesCase{"UpsideDown", {{300, 200, 200, 100}}},
                      FacesCase{"Ten",
                                {{10, 10, 30, 30},
                                 {60, 40, 80, 60},
                                 {110, 70, 130, 90},
                                 {160, 100, 180, 120},
                                 {210, 130, 230, 150},
                                 {260, 160, 280, 180},
                                 {310, 190, 330, 210},
                                 {360, 220, 380, 240},
                                 {410, 250, 430, 270},
                                 {460, 280, 480, 300}}}),
    [](const ::testing::TestParamInfo<FacesCase>& param) { return param.param.name; });

bool Contains(const PixelRect& outer, const PixelRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

bool Same(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Runs |frames| frames of one face (none when |face| is null) and checks
// each frame's window against the last: well formed and within the bound.
class Glider {
 public:
  Glider() { glide_.Reset(kWidth, kHeight); }
  PixelRect Run(const PixelRect* face, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      // Worked out before Step, against the window of the previous frame. One pixel of the face
      // over one edge is enough to expect a cut.
      const bool cut = face != nullptr && !Contains(last_, *face);
      PixelRect crop = glide_.Step(face, face == nullptr ? 0 : 1);
      ExpectWellFormed(crop);
      if (cut) {
        EXPECT_TRUE(Contains(crop, *face)) << "a face outside the window is framed at once";
        ++cuts_;
      }
      // The edges are checked one by one, because a zoom moves opposite edges in opposite
      // directions and could leave the centre where it was. A cut is exempt from the bound.
      for (int32_t step : {crop.left - last_.left, crop.top - last_.top, crop.right - last_.right,
                           crop.bottom - last_.bottom}) {
        if (!cut) {
          EXPECT_LE(std::abs(step), glide_.MaxEdgeStep()) << "frame " << frame;
        }
      }
      // Counts each frame whose window differs from the last, cuts included.
      if (!Same(crop, last_)) ++moves_;
      last_ = crop;
    }
    return last_;
  }
  [[nodiscard]] int moves() const { return moves_; }
  [[nodiscard]] int cuts() const { return cuts_; }
  [[nodiscard]] int32_t MaxEdgeStep() const { return glide_.MaxEdgeStep(); }

 private:
  CropGlide glide_;
  PixelRect last_{0, 0, kWidth - 1, kHeight - 1};
  int moves_ = 0;
  int cuts_ = 0;
};

// Faces that jump about: a face outside the window gets a cut to it, one
// inside a glide whose steps stay within the bound; either way the window
// stays well formed and holds the face within a second and a half.
TEST(CropGlide, FollowsJumpsWithBoundedSteps) {
  std::mt19937 random(7);
  // The largest corner plus the largest side still fits: 580 + 60 - 1 = 639 across. The standard
  // leaves the distribution's algorithm open, so the faces may differ between standard libraries
  // despite the fixed seed.
  std::uniform_int_distribution<int32_t> x(0, kWidth - 60), y(0, kHeight - 60), size(8, 60);
  Glider glider;
  for (int jump = 0; jump < 40; ++jump) {
    int32_t left = x(random), top = y(random), side = size(random);
    PixelRect face{left, top, left + side - 1, top + side - 1};
    PixelRect crop = glider.Run(&face, 45);
    EXPECT_TRUE(Contains(crop, face)) << "jump " << jump;
  }
  EXPECT_GT(glider.cuts(), 0);
  // Fewer than 40 cuts over 40 jumps means that at least one jump was followed without a cut, so
  // the bounded branch in Run was exercised as well.
  EXPECT_LT(glider.cuts(), 40) << "faces inside the window are glided to";
  // The bound is a real limit on speed, not the frame size.
  EXPECT_LT(glider.MaxEdgeStep() * 8, kWidth);
}

TEST(CropGlide, StartsOnTheWholeFrame) {
  CropGlide glide;
  glide.Reset(kWidth, kHeight);
  EXPECT_TRUE(Same(glide.Step(nullptr, 0), PixelRect{0, 0, kWidth - 1, kHeight - 1}));
}

// A detector's boxes wobble by a few pixels and a few per cent in size from
// frame to frame: once framed, the window stays exactly where it is.
TEST(CropGlide, HoldsStillWhileTheFaceWobbles) {
  Glider glider;
  const PixelRect face{300, 120, 359, 189};
  const PixelRect settled = glider.Run(&face, 90);
  // Read after the window has settled, since the way there counts as moves too.
  const int movesBefore = glider.moves();
  std::mt19937 random(3);
  std::uniform_int_distribution<int32_t> wobble(-4, 4);
  for (int frame = 0; frame < 120; ++frame) {
    // Each edge gets its own draw, so the box changes size as well as place: its width of 60 can
    // become anything from 52 to 68.
    const PixelRect moved{face.left + wobble(random), face.top + wobble(random),
                          face.right + wobble(random), face.bottom + wobble(random)};
    glider.Run(&moved, 1);
  }
  // The count catches a window that wandered off and came back, which comparing only the final
  // position would miss.
  EXPECT_EQ(glider.moves(), movesBefore);
  EXPECT_TRUE(Same(glider.Run(&face, 1), settled));
}

// The face vanishes: a second held where it was, then a glide out to the
// whole frame that only ever widens.
TEST(CropGlide, HoldsASecondThenGlidesOut) {
  Glider glider;
  const PixelRect face{100, 60, 159, 129};
  const PixelRect framed = glider.Run(&face, 90);
  // Without a window narrower than the frame, the hold and the widening below would pass without
  // testing anything.
  ASSERT_LT(framed.right - framed.left + 1, kWidth);
  // Only the window after the last held frame is compared here; the frames before it get the
  // checks in Run.
  EXPECT_TRUE(Same(glider.Run(nullptr, CropGlide::kHoldFrames), framed));
  int32_t width = framed.right - framed.left + 1;
  for (int frame = 0; frame < 120; ++frame) {
    const PixelRect crop = glider.Run(nullptr, 1);
    // Equal widths are allowed, so the glide may pause or start slowly, but a single narrower
    // frame fails.
    ASSERT_GE(crop.right - crop.left + 1, width) << "frame " << frame;
    width = crop.right - crop.left + 1;
  }
  EXPECT_EQ(width, kWidth);
}

// A face walking steadily across: the zoom never changes direction and the
// face is never cut.
TEST(CropGlide, FollowsAWalkWithoutBreathing) {
  Glider glider;
  // The face is 60 wide and moves 2 pixels a frame for 180 frames, 360 in all, so it ends at 420
  // to 479, still well inside the frame.
  PixelRect face{60, 100, 119, 169};
  glider.Run(&face, 60);
  int32_t lastWidth = -1;
  int direction = 0;
  int reversals = 0;
  for (int frame = 0; frame < 180; ++frame) {
    face.left += 2;
    face.right += 2;
    const PixelRect crop = glider.Run(&face, 1);
    EXPECT_TRUE(Contains(crop, face)) << "frame " << frame;
    const int32_t width = crop.right - crop.left + 1;
    if (lastWidth >= 0 && width != lastWidth) {
      const int now = width > lastWidth ? 1 : -1;
      // Adds 1 when the zoom turns round. Direction is 0 until the first change, which therefore
      // never counts, and frames of equal width are skipped: widths 300, 302, 302, 301 give one
      // reversal.
      reversals += direction != 0 && now != direction;
      direction = now;
    }
    lastWidth = width;
  }
  EXPECT_EQ(reversals, 0);
  // No cuts means the face was inside the previous window on every frame, so gliding alone kept up
  // with it.
  EXPECT_EQ(glider.cuts(), 0);
}

}  // namespace
}  // namespace vxa::samples
