// The hosts' tracker picks its way of finding faces: the face models where
// they and the runtime lie in the library's folder, the cascade otherwise,
// saying so in one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/faces/TestPhoto.h"
#include "toolkit/faces/BlazeFaceModels.h"
#include "toolkit/faces/FaceTracker.h"

namespace vxa::faces {
namespace {

TEST(FaceTrackerTest, UsesTheModelsWhereTheyAre) {
  FaceTracker tracker;
  std::string notice = "stale", error;
  ASSERT_TRUE(tracker.Open(VXA_TEST_RUNTIME_DIR, VXA_TEST_CASCADE, &notice, &error)) << error;
  EXPECT_TRUE(tracker.UsesModels());
  EXPECT_TRUE(notice.empty()) << notice;

  // The photo twice: confirmed, with its keypoints.
  TestPhoto photo;
  ASSERT_TRUE(LoadTestPhoto(VXA_TEST_PHOTO, &photo, &error)) << error;
  const TrackerSettings settings;
  std::vector<FaceBox> faces;
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(tracker.Track(photo.Picture(), settings, &faces, &error)) << error;
  }
  ASSERT_EQ(faces.size(), 1u);
  ASSERT_EQ(tracker.FacesWithKeypoints().size(), 1u);
  EXPECT_TRUE(tracker.FacesWithKeypoints()[0].keypointsSeen);
}

TEST(FaceTrackerTest, FallsBackToTheCascadeWithOneLine) {
  FaceTracker tracker;
  std::string notice, error;
  ASSERT_TRUE(tracker.Open(VXA_TEST_RUNTIME_ONLY_DIR, VXA_TEST_CASCADE, &notice, &error)) << error;
  EXPECT_FALSE(tracker.UsesModels());
  // Which finder works, and why the models do not.
  EXPECT_NE(notice.find("cascade"), std::string::npos) << notice;
  EXPECT_NE(notice.find(kBackModelFile), std::string::npos) << notice;
  EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;

  // The cascade finds the face in the photo too.
  TestPhoto photo;
  ASSERT_TRUE(LoadTestPhoto(VXA_TEST_PHOTO, &photo, &error)) << error;
  TrackerSettings settings;
  settings.detectionWidth = 0;
  settings.minFaceSize = 24;
  std::vector<FaceBox> faces;
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(tracker.Track(photo.Picture(), settings, &faces, &error)) << error;
  }
  EXPECT_FALSE(faces.empty());
  EXPECT_TRUE(tracker.FacesWithKeypoints().empty());
}

TEST(FaceTrackerTest, NeitherModelsNorCascadeIsAnError) {
  FaceTracker tracker;
  std::string notice, error;
  const std::string cascade = std::string(VXA_TEST_RUNTIME_ONLY_DIR) + "/no-cascade.xml";
  EXPECT_FALSE(tracker.Open(VXA_TEST_RUNTIME_ONLY_DIR, cascade, &notice, &error));
  EXPECT_NE(error.find(kBackModelFile), std::string::npos) << error;
  EXPECT_NE(error.find(cascade), std::string::npos) << error;
}

}  // namespace
}  // namespace vxa::faces
