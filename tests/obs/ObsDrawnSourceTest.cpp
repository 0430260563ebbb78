// The filter on sources OBS draws on the GPU (its colour source, image
// source and screen capture): what the filter draws, read back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

#include "settings/SettingsContract.h"
#include "tests/obs/ObsDrawnSource.h"
#include "tests/obs/ObsTestFrames.h"
#include "tests/obs/ObsTestHost.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::obs_test {
namespace {

// OBS keeps colours as 0xAABBGGRR.
obs_source_t* ColourSource(uint32_t width, uint32_t height, uint32_t abgr) {
  obs_data_t* settings = obs_data_create();
  obs_data_set_int(settings, "color", abgr);
  obs_data_set_int(settings, "width", width);
  obs_data_set_int(settings, "height", height);
  return MakeSystemSource("image-source", "color_source_v3", settings);
}

obs_source_t* PhotoSource() {
  obs_data_t* settings = obs_data_create();
  obs_data_set_string(settings, "file", VXA_OBS_TEST_PHOTO);
  return MakeSystemSource("image-source", "image_source", settings);
}

obs_source_t* ScreenCapture() {
  return MakeSystemSource("linux-capture", "xshm_input", obs_data_create());
}

// A scene draws itself (OBS copies it into a texture for its filters).
obs_source_t* SceneOfAColourSource() {
  obs_source_t* colour = ColourSource(320, 240, 0xFFFF0000);
  if (colour == nullptr) return nullptr;
  obs_scene_t* scene = obs_scene_create_private("scene");
  obs_scene_add(scene, colour);
  obs_source_release(colour);
  return obs_scene_get_source(scene);
}

struct SourceCase {
  const char* name;
  obs_source_t* (*make)();
};

const SourceCase kSources[] = {
    {"colour", [] { return ColourSource(640, 480, 0xFFFFFFFF); }},
    // Rows of 4-pixel texels with two pixels over.
    {"colour_of_a_width_not_a_multiple_of_four", [] { return ColourSource(642, 362, 0xFFFFFFFF); }},
    {"image", PhotoSource},
    {"screen_capture", ScreenCapture},
    {"scene", SceneOfAColourSource},
};

bool Near(const uint8_t* rgba, int r, int g, int b, int tolerance) {
  return std::abs(rgba[0] - r) <= tolerance && std::abs(rgba[1] - g) <= tolerance &&
         std::abs(rgba[2] - b) <= tolerance;
}

bool CornersAre(const RgbaPicture& picture, int r, int g, int b) {
  if (picture.pixels.empty()) return false;
  for (const uint32_t x : {0u, picture.width - 1})
    for (const uint32_t y : {0u, picture.height - 1})
      if (!Near(picture.At(x, y), r, g, b, 3)) return false;
  return true;
}

std::vector<cv::Rect> FacesIn(const RgbaPicture& picture) {
  static cv::CascadeClassifier cascade(VXA_OBS_TEST_CASCADE);
  // cv::Mat wraps only mutable pixels; these are only read.
  cv::Mat rgba(static_cast<int>(picture.height), static_cast<int>(picture.width), CV_8UC4,
               const_cast<uint8_t*>(picture.pixels.data()));  // NOLINT(*-const-cast)
  cv::Mat luma;
  cv::cvtColor(rgba, luma, cv::COLOR_RGBA2GRAY);
  std::vector<cv::Rect> faces;
  cascade.detectMultiScale(luma, faces, 1.1, 4, 0, cv::Size(30, 30));
  return faces;
}

// With VXA_OBS_PICTURES set, the pictures are left there (the documentation
// shows them).
void KeepPicture(const RgbaPicture& picture, const char* name) {
  const char* folder = std::getenv("VXA_OBS_PICTURES");
  if (folder == nullptr || picture.pixels.empty()) return;
  // cv::Mat wraps only mutable pixels; these are only read.
  cv::Mat rgba(static_cast<int>(picture.height), static_cast<int>(picture.width), CV_8UC4,
               const_cast<uint8_t*>(picture.pixels.data()));  // NOLINT(*-const-cast)
  cv::Mat bgr;
  cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
  cv::imwrite(std::string(folder) + "/" + name + ".png", bgr);
}

class DrawnSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(DrawnSourceTest, IsOfferedTheFilterAndDrawsBackgroundColourThroughIt) {
  obs_source_t* source = GetParam().make();
  if (source == nullptr) GTEST_SKIP() << "OBS's " << GetParam().name << " source is not installed";
  DrawnSource drawn(source);
  // OBS offers a filter marked async only on async sources.
  ASSERT_EQ(obs_source_get_output_flags(source) & OBS_SOURCE_ASYNC, 0u);
  const uint32_t filterFlags = obs_get_source_output_flags("vxasolution_effects");
  EXPECT_NE(filterFlags & OBS_SOURCE_VIDEO, 0u);
  EXPECT_EQ(filterFlags & OBS_SOURCE_ASYNC, 0u);

  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00FF00);
  WriteSolution(kSolutionColor);
  RgbaPicture out;
  EXPECT_TRUE(drawn.DrawUntil([](const RgbaPicture& p) { return CornersAre(p, 0, 255, 0); }, &out))
      << "corner " << int(out.At(0, 0)[0]) << "," << int(out.At(0, 0)[1]) << ","
      << int(out.At(0, 0)[2]);
  WriteSolution(kSolutionOff);
}

INSTANTIATE_TEST_SUITE_P(Sources, DrawnSourceTest, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<SourceCase>& row) {
                           return row.param.name;
                         });

// Nothing on, the source's own pixels are drawn: not a round trip through
// NV12, which would blur the colours of a screen capture or an image.
TEST(ObsDrawnSourceTest, WithNothingOnThePictureIsTheSourcesOwn) {
  WriteSolution(kSolutionOff);
  obs_source_t* photo = PhotoSource();
  if (photo == nullptr) GTEST_SKIP() << "OBS's image source is not installed";
  DrawnSource drawn(photo);
  obs_source_set_enabled(drawn.filter(), false);
  const RgbaPicture unfiltered = drawn.Draw();
  obs_source_set_enabled(drawn.filter(), true);
  ASSERT_FALSE(unfiltered.pixels.empty());
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(drawn.Draw() == unfiltered);
}

TEST(ObsDrawnSourceTest, FramingZoomsInOnTheFaceOfAnImage) {
  obs_source_t* photo = PhotoSource();
  if (photo == nullptr) GTEST_SKIP() << "OBS's image source is not installed";
  WriteSolution(kSolutionOff);
  DrawnSource drawn(photo);
  const std::vector<cv::Rect> before = FacesIn(drawn.Draw());
  ASSERT_FALSE(before.empty()) << "the photo shows a face";
  WriteSolution(kSolutionFraming);
  RgbaPicture out;
  // The crop glides; it is done once the face has grown by half.
  EXPECT_TRUE(drawn.DrawUntil(
      [&](const RgbaPicture& picture) {
        const std::vector<cv::Rect> faces = FacesIn(picture);
        return !faces.empty() && faces[0].area() > before[0].area() * 3 / 2;
      },
      &out, std::chrono::seconds(20)));
  KeepPicture(out, "obs-image-framing-after");
  WriteSolution(kSolutionOff);
}

cv::Scalar MeanColourIn(const RgbaPicture& picture, const cv::Rect& area) {
  // cv::Mat wraps only mutable pixels; these are only read.
  cv::Mat rgba(static_cast<int>(picture.height), static_cast<int>(picture.width), CV_8UC4,
               const_cast<uint8_t*>(picture.pixels.data()));  // NOLINT(*-const-cast)
  return cv::mean(rgba(area));
}

TEST(ObsDrawnSourceTest, BackgroundColourGoesBehindThePersonOfAnImage) {
  obs_source_t* photo = PhotoSource();
  if (photo == nullptr) GTEST_SKIP() << "OBS's image source is not installed";
  WriteSolution(kSolutionOff);
  DrawnSource drawn(photo);
  const RgbaPicture in = drawn.Draw();
  const std::vector<cv::Rect> faces = FacesIn(in);
  ASSERT_FALSE(faces.empty());
  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x2060C0);
  WriteSolution(kSolutionColor);
  RgbaPicture out;
  // The face is kept once the filter's worker has found it.
  EXPECT_TRUE(drawn.DrawUntil(
      [](const RgbaPicture& picture) {
        return Near(picture.At(picture.width - 1, picture.height - 1), 0x20, 0x60, 0xC0, 4) &&
               !FacesIn(picture).empty();
      },
      &out));
  KeepPicture(out, "obs-image-background-after");
  // The face's colours survive the trip through NV12 and back (a wrong
  // matrix, range or sRGB step would shift them).
  const cv::Scalar before = MeanColourIn(in, faces[0]);
  const cv::Scalar after = MeanColourIn(out, faces[0]);
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(after[channel], before[channel], 3.0) << "channel " << channel;
  WriteSolution(kSolutionOff);
}

TEST(ObsDrawnSourceTest, ASettingsChangeReachesWhatIsDrawnAndLeavesAgain) {
  WriteSolution(kSolutionOff);
  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x0000FF);
  obs_source_t* colour = ColourSource(320, 240, 0xFF808080);
  if (colour == nullptr) GTEST_SKIP() << "OBS's colour source is not installed";
  DrawnSource drawn(colour);
  const RgbaPicture grey = drawn.Draw();
  ASSERT_TRUE(CornersAre(grey, 0x80, 0x80, 0x80));
  WriteSolution(kSolutionColor);
  RgbaPicture out;
  EXPECT_TRUE(drawn.DrawUntil([](const RgbaPicture& p) { return CornersAre(p, 0, 0, 255); }, &out));
  WriteSolution(kSolutionOff);
  EXPECT_TRUE(drawn.DrawUntil([&](const RgbaPicture& p) { return p == grey; }, &out));
}

TEST(ObsDrawnSourceTest, AnOddSizePassesThroughWithALogLine) {
  obs_source_t* colour = ColourSource(641, 361, 0xFFFFFFFF);
  if (colour == nullptr) GTEST_SKIP() << "OBS's colour source is not installed";
  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00FF00);
  WriteSolution(kSolutionColor);
  DrawnSource drawn(colour);
  for (int frame = 0; frame < 5; ++frame) EXPECT_TRUE(CornersAre(drawn.Draw(), 255, 255, 255));
  EXPECT_TRUE(WaitForLogLine("pictures of 641x361 are not taken"));
  WriteSolution(kSolutionOff);
}

}  // namespace
}  // namespace vxa::obs_test
