// The face models on a real photo, a footballer in front of a blurred
// crowd: one face, on his face, from the full search and again from the
// square around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/faces/TestPhoto.h"
#include "toolkit/faces/BlazeFaceModels.h"

namespace vxa::faces {
namespace {

TEST(PhotoFacesTest, OneFaceOnTheFace) {
  TestPhoto photo;
  std::string error;
  ASSERT_TRUE(LoadTestPhoto(VXA_TEST_PHOTO, &photo, &error)) << error;
  const FacePicture picture = photo.Picture();
  BlazeFaceModels models;
  ASSERT_TRUE(models.Open(VXA_TEST_RUNTIME_DIR, 1, &error)) << error;

  std::vector<FaceDetection> faces;
  ASSERT_TRUE(models.Search(picture, 0.7f, &faces, &error)) << error;
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NEAR(faces[0].centreX, kPhotoFaceX, 8);
  EXPECT_NEAR(faces[0].centreY, kPhotoFaceY, 8);
  EXPECT_NEAR(faces[0].width, kPhotoFaceSize, 8);
  // The eyes above the mouth, the person's right eye on the picture's left.
  EXPECT_LT(faces[0].keypoints[0].x, faces[0].keypoints[1].x);
  EXPECT_LT(faces[0].keypoints[0].y, faces[0].keypoints[3].y);

  const float side = 2 * kPhotoFaceSize;
  ASSERT_TRUE(models.Refine(picture, Square{kPhotoFaceX - side / 2, kPhotoFaceY - side / 2, side},
                            0.7f, &faces, &error))
      << error;
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NEAR(faces[0].centreX, kPhotoFaceX, 8);
  EXPECT_NEAR(faces[0].centreY, kPhotoFaceY, 8);
}

TEST(PhotoFacesTest, MissingModelsAreOneLine) {
  BlazeFaceModels models;
  std::string error;
  // The runtime is there, the models are not.
  EXPECT_FALSE(models.Open(VXA_TEST_RUNTIME_ONLY_DIR, 1, &error));
  EXPECT_FALSE(models.IsOpen());
  EXPECT_NE(error.find(kBackModelFile), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
}  // namespace vxa::faces
