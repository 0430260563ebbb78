// The finder over a stream: a face found by the full search, confirmed and
// followed by the square around it between searches, followed as it moves,
// and let go soon after it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/faces/TestPhoto.h"
#include "toolkit/faces/FaceFinder.h"

namespace vxa::faces {
namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;

class FaceFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadTestPhoto(VXA_TEST_PHOTO, &photo_, &error)) << error;
    ASSERT_TRUE(finder_.Open(VXA_TEST_RUNTIME_DIR, 1, &error)) << error;
  }

  // The photo at |left| on the canvas: its face's centre is then at
  // (left + kPhotoFaceX, kTop + kPhotoFaceY).
  std::vector<FoundFace> Step(const TestPhoto* photo, int left) {
    const TestPhoto frame = PlacedOnCanvas(photo, kWidth, kHeight, left, kTop);
    std::vector<FoundFace> faces;
    std::string error;
    EXPECT_TRUE(finder_.Find(frame.Picture(), settings_, &faces, &error)) << error;
    return faces;
  }

  static constexpr int kTop = 60;
  TestPhoto photo_;
  FaceFinder finder_;
  FinderSettings settings_;
};

TEST_F(FaceFinderTest, SearchFindsFollowConfirmsAndFollowsTheMovingFace) {
  settings_.searchInterval = 5;
  // Frame 0: the search sees the face once, which is not yet enough.
  EXPECT_TRUE(Step(&photo_, 20).empty());
  EXPECT_EQ(finder_.Counts().searches, 1u);
  EXPECT_EQ(finder_.Counts().follows, 0u);

  // Then 6 pixels a frame to the right: confirmed by the square around it
  // on frame 1, followed there, the whole frame searched on frames 5 and 10.
  for (int frame = 1; frame <= 11; ++frame) {
    SCOPED_TRACE(frame);
    const int left = 20 + 6 * frame;
    const std::vector<FoundFace> faces = Step(&photo_, left);
    ASSERT_EQ(faces.size(), 1u);
    const FaceBox& box = faces[0].box;
    // The tracks ease the box: it trails a moving face by a few pixels.
    EXPECT_NEAR(box.x + box.width / 2.0, left + kPhotoFaceX, 14);
    EXPECT_NEAR(box.y + box.height / 2.0, kTop + kPhotoFaceY, 8);
    EXPECT_NEAR(box.width, kPhotoFaceSize, 10);
    EXPECT_TRUE(faces[0].keypointsSeen);
    // The nose tip inside the box.
    const FacePoint nose = faces[0].keypoints[2];
    EXPECT_GT(nose.x, box.x);
    EXPECT_LT(nose.x, box.x + box.width);
  }
  // A face the search found needs no square of its own on that frame.
  EXPECT_EQ(finder_.Counts().searches, 3u);
  EXPECT_EQ(finder_.Counts().follows, 9u);
}

TEST_F(FaceFinderTest, AFaceThatLeavesIsSearchedForAtOnceThenLetGo) {
  for (int frame = 0; frame < 3; ++frame) Step(&photo_, 40);
  ASSERT_EQ(Step(&photo_, 40).size(), 1u);
  const uint64_t searches = finder_.Counts().searches;

  // Gone: the square does not find it, so the whole frame is searched on
  // the same frame; the face is held a few frames, then no more.
  std::vector<FoundFace> faces = Step(nullptr, 0);
  EXPECT_EQ(finder_.Counts().searches, searches + 1);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_FALSE(faces[0].keypointsSeen);
  for (uint32_t frame = 1; frame <= settings_.tracks.holdFrames; ++frame) Step(nullptr, 0);
  EXPECT_TRUE(Step(nullptr, 0).empty());

  // An empty picture: searched every frame, nothing found.
  const uint64_t before = finder_.Counts().searches;
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(Step(nullptr, 0).empty());
  EXPECT_EQ(finder_.Counts().searches, before + 3);
}

TEST_F(FaceFinderTest, ResetStartsANewStream) {
  Step(&photo_, 40);
  ASSERT_EQ(Step(&photo_, 40).size(), 1u);
  finder_.Reset();
  EXPECT_EQ(finder_.Counts().searches, 0u);
  // Seen once again after the reset: not yet handed on.
  EXPECT_TRUE(Step(&photo_, 40).empty());
}

}  // namespace
}  // namespace vxa::faces
