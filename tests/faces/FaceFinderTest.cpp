// The finder over a stream: a face found by the full search, confirmed by
// the square around it on the same frame and followed there between
// searches as it moves, dropped on the frame it leaves, and a change in the
// picture away from it searched at once.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST_F(FaceFinderTest, SearchFindsSquareConfirmsAtOnceAndFollowsTheMovingFace) {
  settings_.searchInterval = 5;
  settings_.changedCellsForSearch = 0;  // The schedule alone: the photo moves.
  // Frame 0: the search finds the face and the square around it confirms
  // it on the same frame.
  ASSERT_EQ(Step(&photo_, 20).size(), 1u);
  EXPECT_EQ(finder_.Counts().searches, 1u);
  EXPECT_EQ(finder_.Counts().follows, 1u);

  // Then 6 pixels a frame to the right: followed by the square around it,
  // the whole frame searched on frames 5 and 10 as well.
  for (int frame = 1; frame <= 11; ++frame) {
    SCOPED_TRACE(frame);
    const int left = 20 + 6 * frame;
    const std::vector<FoundFace> faces = Step(&photo_, left);
    ASSERT_EQ(faces.size(), 1u);
    const FaceBox& box = faces[0].box;
    // The tracks ease the box: it trails a moving face by some pixels.
    EXPECT_NEAR(box.x + box.width / 2.0, left + kPhotoFaceX, 16);
    EXPECT_NEAR(box.y + box.height / 2.0, kTop + kPhotoFaceY, 8);
    EXPECT_NEAR(box.width, kPhotoFaceSize, 10);
    EXPECT_TRUE(faces[0].keypointsSeen);
    // The nose tip is this frame's, the box eased: inside it, give or take
    // the box's lag behind a face moving a sixth of its size a frame.
    const FacePoint nose = faces[0].keypoints[2];
    EXPECT_GT(nose.x, box.x);
    EXPECT_LT(nose.x, box.x + box.width * 1.25);
  }
  // A face followed is followed on the search's frames too, and the search
  // finds nothing new.
  EXPECT_EQ(finder_.Counts().searches, 3u);
  EXPECT_EQ(finder_.Counts().follows, 12u);
}

TEST_F(FaceFinderTest, AFaceThatLeavesIsDroppedOnThatFrame) {
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(Step(&photo_, 40).size(), 1u);
  const uint64_t searches = finder_.Counts().searches;

  // Gone: the square does not find it, so the whole frame is searched on
  // the same frame, and the face is not handed on.
  EXPECT_TRUE(Step(nullptr, 0).empty());
  EXPECT_EQ(finder_.Counts().searches, searches + 1);

  // An empty picture: searched every frame, nothing found.
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(Step(nullptr, 0).empty());
  EXPECT_EQ(finder_.Counts().searches, searches + 4);
}

TEST_F(FaceFinderTest, AChangeAwayFromTheFollowedFaceBringsTheSearchForward) {
  settings_.searchInterval = 100;
  const TestPhoto still = PlacedOnCanvas(&photo_, kWidth, kHeight, 40, kTop);
  std::vector<FoundFace> faces;
  std::string error;
  ASSERT_TRUE(finder_.Find(still.Picture(), settings_, &faces, &error)) << error;
  ASSERT_TRUE(finder_.Find(still.Picture(), settings_, &faces, &error)) << error;
  ASSERT_EQ(faces.size(), 1u);
  const uint64_t searches = finder_.Counts().searches;

  // A bright block in the corner, far from the face: searched at once.
  TestPhoto changed = still;
  for (uint32_t y = kHeight - 60; y < kHeight; ++y) {
    std::fill_n(&changed.rgb[(static_cast<size_t>(y) * kWidth + kWidth - 80) * 3], 80 * 3, 250);
  }
  ASSERT_TRUE(finder_.Find(changed.Picture(), settings_, &faces, &error)) << error;
  EXPECT_EQ(finder_.Counts().searches, searches + 1);
  // Still there: no change, no search.
  ASSERT_TRUE(finder_.Find(changed.Picture(), settings_, &faces, &error)) << error;
  EXPECT_EQ(finder_.Counts().searches, searches + 1);
  EXPECT_EQ(faces.size(), 1u);

  // The same change with the trigger off waits for the schedule.
  settings_.changedCellsForSearch = 0;
  ASSERT_TRUE(finder_.Find(still.Picture(), settings_, &faces, &error)) << error;
  EXPECT_EQ(finder_.Counts().searches, searches + 1);
}

TEST_F(FaceFinderTest, ResetStartsANewStream) {
  Step(&photo_, 40);
  ASSERT_EQ(Step(&photo_, 40).size(), 1u);
  finder_.Reset();
  EXPECT_EQ(finder_.Counts().searches, 0u);
  // A new stream starts with the full search.
  EXPECT_EQ(Step(&photo_, 40).size(), 1u);
  EXPECT_EQ(finder_.Counts().searches, 1u);
}

}  // namespace
}  // namespace vxa::faces
