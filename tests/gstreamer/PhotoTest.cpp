// A photo through "vxafacedetect ! vxasolution" with framing on: the face box
// that comes out lies on the face a detector finds in the output picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"
#include "toolkit/faces/FaceDetector.h"

namespace vxa::testing {
namespace {

// Compares two independent views of the same output picture: the face metas the pipeline attached
// and the faces a separate detector finds in the pixels. DetectFaces first proves that the photo
// has a detectable face, then runs again on the last framed output. Overlap scores the first meta
// box against each detected face, and the best score decides.
std::vector<faces::FaceBox> DetectFaces(GstBuffer* buffer, int width, int height) {
  faces::FaceDetector detector;
  std::string error;
  EXPECT_TRUE(detector.Load(VXA_GST_FACE_CASCADE, &error)) << error;
  GstVideoInfo info;
  gst_video_info_set_format(&info, GST_VIDEO_FORMAT_NV12, width, height);
  GstVideoFrame frame;
  EXPECT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ));
  // Mapping honours a GstVideoMeta on the buffer, so the stride comes from the mapped frame and
  // not from the width. The view points into the mapping, which must last until Detect returns.
  const faces::LumaView luma{static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                             size_t(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0)), 1, uint32_t(width),
                             uint32_t(height)};
  std::vector<faces::FaceBox> found;
  EXPECT_TRUE(detector.Detect(luma, faces::DetectionSettings{}, &found, &error)) << error;
  gst_video_frame_unmap(&frame);
  return found;
}

// Shared area divided by the area of the union, from 0 to 1. Two 100 by 100 boxes 50 apart
// sideways share 5000 of 15000, which gives 0.33.
double Overlap(const Face& a, const faces::FaceBox& b) {
  const double left = std::max<double>(a.x, b.x);
  const double right = std::min<double>(a.x + a.width, b.x + b.width);
  const double top = std::max<double>(a.y, b.y);
  const double bottom = std::min<double>(a.y + a.height, b.y + b.height);
  // Boxes apart in both directions would give two negative sides, whose product would pass for a
  // shared area.
  if (right <= left || bottom <= top) return 0;
  const double shared = (right - left) * (bottom - top);
  return shared / (double(a.width) * a.height + double(b.width) * b.height - shared);
}

TEST(PhotoTest, FaceBoxLiesOnTheFramedFace) {
  VXA_REQUIRE_SAMPLE_ENGINES();
  const std::string photo = VXA_GST_TEST_PHOTO;
  if (!std::ifstream(photo)) GTEST_SKIP() << photo << " is missing (package opencv-doc)";
  Picture picture = DecodeJpeg(photo, GST_VIDEO_FORMAT_NV12);
  ASSERT_NE(picture.buffer, nullptr);
  ASSERT_FALSE(DetectFaces(picture.buffer, picture.width, picture.height).empty())
      << "no face in the photo itself";

  WriteSolution(kSolutionFraming);
  // The faces from the library's folder, as in an installed pipeline: the
  // face models where they are there.
  Harness harness(std::string("vxafacedetect library-dir=") + VXA_GST_TEST_LIBRARY_DIR + " ! " +
                  SolutionElement());
  harness.SetCaps(GST_VIDEO_FORMAT_NV12, picture.width, picture.height);
  g_autoptr(GstBuffer) output = nullptr;
  // The sample engine glides towards the face over some frames.
  for (int frame = 0; frame < 60; ++frame) {
    // The automatic cleanup releases only the last value held, so each earlier output is released
    // before it is overwritten; null in the first round is fine.
    gst_clear_buffer(&output);
    // The same picture is pushed each time, and each push uses up one reference.
    output = harness.PushAndPull(gst_buffer_ref(picture.buffer));
    ASSERT_NE(output, nullptr);
  }
  const std::vector<Face> boxes = FacesOf(output);
  ASSERT_FALSE(boxes.empty());
  const std::vector<faces::FaceBox> found = DetectFaces(output, picture.width, picture.height);
  ASSERT_FALSE(found.empty()) << "no face in the framed picture";
  double best = 0;
  for (const faces::FaceBox& face : found) best = std::max(best, Overlap(boxes[0], face));
  // Equal boxes shifted sideways by a third of their width score exactly 0.5 and fail.
  EXPECT_GT(best, 0.5) << "box at " << boxes[0].x << "," << boxes[0].y << " " << boxes[0].width
                       << "x" << boxes[0].height;
  gst_buffer_unref(picture.buffer);
  ClearSettings();
}

}  // namespace
}  // namespace vxa::testing
