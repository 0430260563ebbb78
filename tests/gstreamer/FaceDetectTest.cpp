// vxafacedetect on its own: what it finds in a photo, in both formats, how
// its properties change that, and how it fails.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/gstreamer/GstTestSupport.h"

namespace vxa::testing {
namespace {

class FaceDetectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(VXA_GST_TEST_PHOTO)) {
      GTEST_SKIP() << VXA_GST_TEST_PHOTO << " is missing (package opencv-doc)";
    }
  }

  // The faces vxafacedetect attaches to the photo in |format| once a face
  // had the second detection that confirms it.
  static std::vector<Face> FacesInPhoto(GstVideoFormat format, const std::string& properties) {
    Picture photo = DecodeJpeg(VXA_GST_TEST_PHOTO, format);
    EXPECT_NE(photo.buffer, nullptr);
    if (photo.buffer == nullptr) return {};
    Harness harness("vxafacedetect " + properties);
    harness.SetCaps(format, photo.width, photo.height);
    std::vector<Face> faces;
    for (int frame = 0; frame < 2; ++frame) {
      g_autoptr(GstBuffer) output = harness.PushAndPull(gst_buffer_ref(photo.buffer));
      EXPECT_NE(output, nullptr);
      if (output == nullptr) break;
      faces = FacesOf(output);
    }
    gst_buffer_unref(photo.buffer);
    return faces;
  }
};

// The player's face in the photo, found at the defaults (the cascade: the
// build's plugin has no library folder beside it) and by the face models.
constexpr Face kPlayersFace{223, 91, 43, 43};
constexpr Face kModelsFace{223, 98, 35, 35};

bool Near(const Face& a, const Face& b) {
  const auto close = [](uint32_t x, uint32_t y) { return (x > y ? x - y : y - x) <= 6; };
  return close(a.x, b.x) && close(a.y, b.y) && close(a.width, b.width) && close(a.height, b.height);
}

TEST_F(FaceDetectTest, FindsTheFaceInBothFormats) {
  for (GstVideoFormat format : {GST_VIDEO_FORMAT_NV12, GST_VIDEO_FORMAT_YUY2}) {
    SCOPED_TRACE(gst_video_format_to_string(format));
    const std::vector<Face> faces = FacesInPhoto(format, "");
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(Near(faces[0], kPlayersFace))
        << faces[0].x << "," << faces[0].y << " " << faces[0].width << "x" << faces[0].height;
  }
}

TEST_F(FaceDetectTest, SmallestFaceSizeLeavesSmallerFacesOut) {
  EXPECT_EQ(FacesInPhoto(GST_VIDEO_FORMAT_NV12, "min-face-size=80").size(), 0u);
  // At full width the cascade also sees the face at the photo's own scale.
  const std::vector<Face> faces = FacesInPhoto(GST_VIDEO_FORMAT_NV12, "detection-width=0");
  ASSERT_FALSE(faces.empty());
  bool player = false;
  for (const Face& face : faces) player |= Near(face, kPlayersFace);
  EXPECT_TRUE(player);
}

// Frames of the photo and of a plain picture in a row, and how many faces
// each frame carries: a face counts from its second detection, a face seen
// once is never reported, and a face the detector loses is kept for half a
// second (15 frames at the element's default of 30 a second).
TEST_F(FaceDetectTest, FacesAreFollowedAcrossFrames) {
  Picture photo = DecodeJpeg(VXA_GST_TEST_PHOTO, GST_VIDEO_FORMAT_NV12);
  ASSERT_NE(photo.buffer, nullptr);
  struct Case {
    const char* name;
    std::string frames;  // 'p' the photo, '.' a plain frame.
    std::string faces;   // Faces expected on each frame.
  };
  const Case cases[] = {
      {"confirmed on the second detection", "ppp", "011"},
      {"seen once, never reported", "p......", "0000000"},
      {"kept while lost, then gone", "pp" + std::string(16, '.'),
       "01" + std::string(15, '1') + "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness("vxafacedetect interval=3");
    harness.SetCaps(GST_VIDEO_FORMAT_NV12, photo.width, photo.height);
    std::string seen;
    for (char kind : c.frames) {
      GstBuffer* input = kind == 'p' ? gst_buffer_ref(photo.buffer)
                                     : MakeFrame(GST_VIDEO_FORMAT_NV12, photo.width, photo.height);
      g_autoptr(GstBuffer) output = harness.PushAndPull(input);
      ASSERT_NE(output, nullptr);
      seen += static_cast<char>('0' + FacesOf(output).size());
    }
    EXPECT_EQ(seen, c.faces);
  }
  gst_buffer_unref(photo.buffer);
}

// With the face models in library-dir they find the face; the box is theirs
// (tighter around the face than the cascade's).
TEST_F(FaceDetectTest, TheModelsInLibraryDirFindTheFace) {
  if (VXA_GST_TEST_BUILD_HAS_MODELS == 0) GTEST_SKIP() << "this build has no face models";
  for (GstVideoFormat format : {GST_VIDEO_FORMAT_NV12, GST_VIDEO_FORMAT_YUY2}) {
    SCOPED_TRACE(gst_video_format_to_string(format));
    const std::vector<Face> faces =
        FacesInPhoto(format, std::string("library-dir=") + VXA_GST_TEST_LIBRARY_DIR);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(Near(faces[0], kModelsFace))
        << faces[0].x << "," << faces[0].y << " " << faces[0].width << "x" << faces[0].height;
  }
}

// Where library-dir holds no models the cascade finds the faces, and a
// warning on the bus says so.
TEST(FaceDetectFallback, WithoutTheModelsAWarningNamesTheCascade) {
  // A build without the runtime has its own reason, naming no folder.
  if (VXA_GST_TEST_BUILD_HAS_MODELS == 0) GTEST_SKIP() << "this build has no face models";
  GstElement* element = gst_element_factory_make("vxafacedetect", nullptr);
  ASSERT_NE(element, nullptr);
  g_object_set(element, "library-dir", "/nonexistent", nullptr);
  GstBus* bus = gst_bus_new();
  gst_element_set_bus(element, bus);
  EXPECT_NE(gst_element_set_state(element, GST_STATE_PAUSED), GST_STATE_CHANGE_FAILURE);
  GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_WARNING);
  ASSERT_NE(message, nullptr);
  GError* warning = nullptr;
  gst_message_parse_warning(message, &warning, nullptr);
  EXPECT_NE(std::string(warning->message).find("cascade"), std::string::npos) << warning->message;
  EXPECT_NE(std::string(warning->message).find("/nonexistent"), std::string::npos)
      << warning->message;
  g_error_free(warning);
  gst_message_unref(message);
  gst_element_set_state(element, GST_STATE_NULL);
  gst_element_set_bus(element, nullptr);
  gst_object_unref(bus);
  gst_object_unref(element);
}

TEST(FaceDetectErrors, AMissingCascadeFailsNamingTheFile) {
  const std::string cascade = "/nonexistent/cascade.xml";
  g_autoptr(GstElement) element = gst_element_factory_make("vxafacedetect", nullptr);
  ASSERT_NE(element, nullptr);
  g_object_set(element, "cascade", cascade.c_str(), nullptr);
  g_autoptr(GstBus) bus = gst_bus_new();
  gst_element_set_bus(element, bus);
  EXPECT_EQ(gst_element_set_state(element, GST_STATE_PAUSED), GST_STATE_CHANGE_FAILURE);
  g_autoptr(GstMessage) message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
  ASSERT_NE(message, nullptr);
  g_autoptr(GError) error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  EXPECT_NE(std::string(error->message).find(cascade), std::string::npos) << error->message;
  gst_element_set_state(element, GST_STATE_NULL);
  gst_element_set_bus(element, nullptr);
}

}  // namespace
}  // namespace vxa::testing
