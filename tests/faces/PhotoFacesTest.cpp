// The face models on a real photo, a footballer in front of a blurred
// crowd: one face, on his face, from the full search and again from the
// square around it.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/faces/BlazeFaceModels.h"

namespace vxa::faces {
namespace {

// His face in the photo (548x342), as drawn boxes showed it.
constexpr float kFaceX = 240, kFaceY = 114, kFaceSize = 36;

TEST(PhotoFacesTest, OneFaceOnTheFace) {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<uint8_t, void (*)(void*)> pixels(
      stbi_load(VXA_TEST_PHOTO, &width, &height, &channels, 3), stbi_image_free);
  ASSERT_NE(pixels, nullptr) << VXA_TEST_PHOTO;
  const FacePicture picture =
      FacePicture::Rgb(pixels.get(), static_cast<size_t>(width) * 3, static_cast<uint32_t>(width),
                       static_cast<uint32_t>(height));
  BlazeFaceModels models;
  std::string error;
  ASSERT_TRUE(models.Open(VXA_TEST_RUNTIME_DIR, 1, &error)) << error;

  std::vector<FaceDetection> faces;
  ASSERT_TRUE(models.Search(picture, 0.7f, &faces, &error)) << error;
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NEAR(faces[0].centreX, kFaceX, 8);
  EXPECT_NEAR(faces[0].centreY, kFaceY, 8);
  EXPECT_NEAR(faces[0].width, kFaceSize, 8);
  // The eyes above the mouth, the person's right eye on the picture's left.
  EXPECT_LT(faces[0].keypoints[0].x, faces[0].keypoints[1].x);
  EXPECT_LT(faces[0].keypoints[0].y, faces[0].keypoints[3].y);

  const float side = 2 * kFaceSize;
  ASSERT_TRUE(models.Refine(picture, Square{kFaceX - side / 2, kFaceY - side / 2, side}, 0.7f,
                            &faces, &error))
      << error;
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NEAR(faces[0].centreX, kFaceX, 8);
  EXPECT_NEAR(faces[0].centreY, kFaceY, 8);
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
