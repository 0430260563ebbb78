// Face metas through the vxasolution element: unchanged while no engine is
// on, remapped into the framed picture while framing is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engines/PixelRect.h"
#include "framing/FaceMapping.h"
#include "tests/gstreamer/GstTestSupport.h"

namespace vxa::testing {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Fetches the crop the sample engine last reported, with inclusive edges; on false *crop is left
// as it was.
bool LastCrop(PixelRect* crop) {
  int32_t edges[4] = {};
  if (!SampleLastCrop(edges)) return false;
  *crop = PixelRect{edges[0], edges[1], edges[2], edges[3]};
  return true;
}

// Rounds to the nearest pixel because the scaled value may have been truncated: 638 of 640 columns
// is stored as 2140772761, which comes back as about 637.9999998 and must give 638.
int64_t ToPixel(int32_t q31, int extent) { return std::llround(q31 / 2147483648.0 * extent); }

// Where the library puts |face| for |crop|, in pixels of the output frame;
// false when it lands outside.
bool ExpectedFace(const Face& face, const PixelRect& crop, Face* expected) {
  // Face holds a size and PixelRect inclusive edges, so {400, 100, 80, 100} becomes 400, 100, 479,
  // 199.
  const PixelRect pixels{int32_t(face.x), int32_t(face.y), int32_t(face.x + face.width - 1),
                         int32_t(face.y + face.height - 1)};
  FaceRect mapped{};
  MapFaceIntoCrop(pixels, crop, ScaleForCrop(crop, kWidth, kHeight), kWidth, kHeight, &mapped);
  const int64_t left = std::clamp<int64_t>(ToPixel(mapped.left, kWidth), 0, kWidth);
  const int64_t top = std::clamp<int64_t>(ToPixel(mapped.top, kHeight), 0, kHeight);
  // Adding 1 makes the inclusive edge exclusive, so that right - left is the width. The clamp
  // comes after it: an edge saturated at INT32_MAX gives 640 + 1 = 641 and has to end at 640.
  const int64_t right = std::clamp<int64_t>(ToPixel(mapped.right, kWidth) + 1, 0, kWidth);
  const int64_t bottom = std::clamp<int64_t>(ToPixel(mapped.bottom, kHeight) + 1, 0, kHeight);
  if (right <= left || bottom <= top) return false;
  *expected = Face{uint32_t(left), uint32_t(top), uint32_t(right - left), uint32_t(bottom - top)};
  return true;
}

// The solution setting outlives a single test, so it is switched off before each one, whatever ran
// earlier, and again afterwards.
class FacesTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettings(); }
  void TearDown() override { ClearSettings(); }
};

TEST_F(FacesTest, WithNothingOnMetasPassUnchanged) {
  Harness harness(SolutionElement());
  harness.SetCaps(GST_VIDEO_FORMAT_NV12, kWidth, kHeight);
  std::vector<Face> faces;
  // Twelve faces and the one below exceed the ten that framing takes, so a limit applied while
  // nothing is on would show.
  for (uint32_t i = 0; i < 12; ++i) faces.push_back({10 + 50 * i, 20 + 30 * i, 40, 41});
  faces.push_back({600, 400, 100, 100});  // Reaching past the frame.
  GstBuffer* input = MakeFrame(GST_VIDEO_FORMAT_NV12, kWidth, kHeight);
  AddFaces(input, faces);
  GstVideoRegionOfInterestMeta* hand =
      gst_buffer_add_video_region_of_interest_meta(input, "hand", 5, 6, 7, 8);
  hand->id = 42;
  gst_video_region_of_interest_meta_add_param(
      hand, gst_structure_new("detection", "confidence", G_TYPE_DOUBLE, 0.5, nullptr));

  // The harness takes over input here, so neither input nor hand may be used afterwards.
  g_autoptr(GstBuffer) output = harness.PushAndPull(input);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(FacesOf(output), faces);
  // Other regions pass once, as they came.
  int hands = 0;
  gpointer iterator = nullptr;
  // FacesOf skips these regions, hence the separate walk. It counts on after the first match so
  // that a region copied twice is noticed.
  while (GstMeta* meta = gst_buffer_iterate_meta_filtered(
             output, &iterator, GST_VIDEO_REGION_OF_INTEREST_META_API_TYPE)) {
    auto* roi = reinterpret_cast<GstVideoRegionOfInterestMeta*>(meta);
    if (roi->roi_type != g_quark_from_static_string("hand")) continue;
    ++hands;
    EXPECT_EQ(roi->id, 42);
    EXPECT_NE(gst_video_region_of_interest_meta_get_param(roi, "detection"), nullptr);
  }
  EXPECT_EQ(hands, 1);
}

TEST_F(FacesTest, WithFramingOnFacesFollowTheCrop) {
  VXA_REQUIRE_SAMPLE_ENGINES();
  WriteSolution(kSolutionFraming);
  Harness harness(SolutionElement());
  harness.SetCaps(GST_VIDEO_FORMAT_NV12, kWidth, kHeight);
  std::vector<Face> faces = {{400, 100, 80, 100}, {60, 300, 50, 60}};
  for (uint32_t i = 0; i < 10; ++i) faces.push_back({300 + 4 * i, 200, 20, 20});

  bool cropSmallerThanFrame = false;
  for (uint32_t frame = 0; frame < 30; ++frame) {
    GstBuffer* input = MakeFrame(GST_VIDEO_FORMAT_NV12, kWidth, kHeight, 0, frame);
    AddFaces(input, faces);
    g_autoptr(GstBuffer) output = harness.PushAndPull(input);
    ASSERT_NE(output, nullptr);
    PixelRect crop{};
    // Read after the pull, so that the crop is the one used for this frame and not for the one
    // before.
    ASSERT_TRUE(LastCrop(&crop));
    // If the crop stayed as wide as the frame, unchanged faces could match and the comparison
    // would prove little.
    cropSmallerThanFrame |= crop.right - crop.left + 1 < kWidth;
    // The library takes the first ten faces; the two past them are dropped.
    std::vector<Face> expected;
    for (size_t i = 0; i < kVxaMaxFaces; ++i) {
      Face face{};
      // A face that lands outside leaves no gap: later ones move up, and both lists are then
      // compared by position.
      if (ExpectedFace(faces[i], crop, &face)) expected.push_back(face);
    }
    const std::vector<Face> actual = FacesOf(output);
    ASSERT_EQ(actual.size(), expected.size()) << "frame " << frame;
    for (size_t i = 0; i < actual.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(frame) + ", face " + std::to_string(i));
      // EXPECT_NEAR compares doubles, so the unsigned fields do not wrap when the actual value is
      // the smaller one.
      EXPECT_NEAR(actual[i].x, expected[i].x, 1);
      EXPECT_NEAR(actual[i].y, expected[i].y, 1);
      EXPECT_NEAR(actual[i].width, expected[i].width, 1);
      EXPECT_NEAR(actual[i].height, expected[i].height, 1);
    }
  }
  EXPECT_TRUE(cropSmallerThanFrame) << "the engine never framed the faces";
}

}  // namespace
}  // namespace vxa::testing
