// False faces and missed heads: the faces handed on against the drawn heads.
#include <gtest/gtest.h>

#include <vector>

#include "tools/host_simulator/FaceTruth.h"

namespace vxa::simulator {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr PixelBox kLeftHead = {40, 40, 140, 140};
constexpr PixelBox kRightHead = {200, 40, 300, 140};

struct FaceCase {
  const char* what;
  std::vector<PixelBox> faces;
  std::vector<PixelBox> heads;
  int falseFaces;
  int missedHeads;
};

TEST(FaceTruthTest, FacesAgainstHeads) {
  const FaceCase cases[] = {
      {"each head its face", {kLeftHead, {210, 60, 290, 140}}, {kLeftHead, kRightHead}, 0, 0},
      {"no faces", {}, {kLeftHead, kRightHead}, 0, 2},
      {"a face on the wall", {kLeftHead, {150, 160, 200, 210}}, {kLeftHead}, 1, 0},
      {"two boxes on one head", {kLeftHead, {50, 50, 130, 140}}, {kLeftHead, kRightHead}, 1, 1},
      {"an eye is no face (centre inside, too small)", {{60, 70, 80, 80}}, {kLeftHead}, 1, 1},
      {"a box around the whole figure is no face", {{0, 0, 320, 240}}, {kLeftHead}, 1, 1},
      // Overlapping enough (IoU 0.375), but its centre is on the head's lower edge.
      {"a box hanging below the head", {{40, 80, 140, 200}}, {kLeftHead}, 1, 1},
      {"just enough of the head", {{40, 40, 140, 72}}, {kLeftHead}, 0, 0},  // IoU 0.32.
      {"a head half out of the frame, its face clipped alike",
       {{0, 40, 60, 140}},
       {{-40, 40, 60, 140}},
       0,
       0},
      {"a head out of the frame is not missed", {}, {{-120, 40, -20, 140}}, 0, 0},
  };
  for (const FaceCase& c : cases) {
    const FaceTally tally = TallyFaces(c.faces, c.heads, kWidth, kHeight);
    EXPECT_EQ(tally.falseFaces, c.falseFaces) << c.what;
    EXPECT_EQ(tally.missedHeads, c.missedHeads) << c.what;
  }
}

}  // namespace
}  // namespace vxa::simulator
