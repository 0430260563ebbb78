// Which formats and layouts the vxasolution element takes, and how it fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/gstreamer/GstTestSupport.h"

namespace vxa::testing {
namespace {

// Drives the vxasolution element through caps, pads and buffers, and checks both what it passes on
// and how it refuses. The picture tests push frames of several sizes and strides and compare pixel
// bytes, so row padding never counts as a difference. The error tests give the element a bus of
// their own before the step that should fail, then read the posted error text from it through
// FirstErrorText. Machine settings are shared by all elements, so tests that depend on them write
// or clear them before building a harness.
std::string FirstErrorText(GstBus* bus) {
  // Popping does not wait: messages of other types ahead of the first error are thrown away, and
  // null comes back when no error was posted. The step under test must therefore have finished
  // posting before this call.
  g_autoptr(GstMessage) message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
  if (message == nullptr) return "";
  g_autoptr(GError) error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  return error->message;
}

struct FormatCase {
  GstVideoFormat format;
  int width;
  int height;
  int padding;  // Extra bytes per row in the input buffers.
};

// Test names must be unique and hold only letters, digits and underscores, so each field goes into
// the name: NV12 at 101 by 75 with 3 bytes of padding becomes NV12_101x75_pad3.
std::string CaseName(const ::testing::TestParamInfo<FormatCase>& info) {
  const FormatCase& c = info.param;
  return std::string(gst_video_format_to_string(c.format)) + "_" + std::to_string(c.width) + "x" +
         std::to_string(c.height) + "_pad" + std::to_string(c.padding);
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override { ClearSettings(); }
  void TearDown() override { ClearSettings(); }
};

TEST_P(FormatTest, WithNothingOnTheOutputIsTheInput) {
  const FormatCase& c = GetParam();
  Harness harness(SolutionElement());
  harness.SetCaps(c.format, c.width, c.height);
  for (uint32_t variant = 1; variant <= 3; ++variant) {
    g_autoptr(GstBuffer) input = MakeFrame(c.format, c.width, c.height, c.padding, variant);
    // PushAndPull takes the reference it is given, so an extra one keeps the input alive for the
    // comparison. A buffer with two references is also not writable, so an element working in
    // place has to copy before it changes pixels.
    g_autoptr(GstBuffer) output = harness.PushAndPull(gst_buffer_ref(input));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(PixelBytes(output, c.format, c.width, c.height),
              PixelBytes(input, c.format, c.width, c.height));
  }
}

// The odd sizes test rounding in the half-size chroma plane: NV12 at 641 by 481 has 321 by 241
// chroma samples.
INSTANTIATE_TEST_SUITE_P(Formats, FormatTest,
                         ::testing::Values(FormatCase{GST_VIDEO_FORMAT_NV12, 640, 480, 0},
                                           FormatCase{GST_VIDEO_FORMAT_NV12, 641, 481, 0},
                                           FormatCase{GST_VIDEO_FORMAT_NV12, 33, 17, 0},
                                           FormatCase{GST_VIDEO_FORMAT_NV12, 320, 240, 64},
                                           FormatCase{GST_VIDEO_FORMAT_NV12, 101, 75, 3},
                                           FormatCase{GST_VIDEO_FORMAT_YUY2, 640, 480, 0},
                                           FormatCase{GST_VIDEO_FORMAT_YUY2, 641, 479, 0},
                                           FormatCase{GST_VIDEO_FORMAT_YUY2, 320, 240, 40}),
                         CaseName);

// The output pictures of a fresh element given three frames.
std::vector<std::vector<uint8_t>> Outputs(const FormatCase& c, int padding) {
  // A fresh element for each call keeps state from an earlier run out of the pictures. Two calls
  // with the same case push the same three variants in the same order, so only the padding
  // differs.
  Harness harness(SolutionElement());
  harness.SetCaps(c.format, c.width, c.height);
  std::vector<std::vector<uint8_t>> pictures;
  for (uint32_t variant = 1; variant <= 3; ++variant) {
    GstBuffer* output =
        harness.PushAndPull(MakeFrame(c.format, c.width, c.height, padding, variant));
    EXPECT_NE(output, nullptr);
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // above and the loop ends here before a null buffer is read.
    if (output == nullptr) break;
    pictures.push_back(PixelBytes(output, c.format, c.width, c.height));
  }
  return pictures;
}

// Padded input reaches the engines as a packed copy: the picture they make
// must not depend on the input's strides.
TEST(PaddedFrames, GiveThePictureOfPackedFrames) {
  const FormatCase cases[] = {{GST_VIDEO_FORMAT_NV12, 320, 240, 64},
                              {GST_VIDEO_FORMAT_NV12, 101, 75, 3},
                              {GST_VIDEO_FORMAT_YUY2, 320, 240, 40}};
  for (uint32_t solution : {2u, 4u}) {
    WriteSolution(solution);
    for (const FormatCase& c : cases) {
      SCOPED_TRACE("Solution " + std::to_string(solution) + ", " +
                   CapsFor(c.format, c.width, c.height));
      EXPECT_EQ(Outputs(c, c.padding), Outputs(c, 0));
    }
  }
  // No fixture cleans up here; EXPECT does not return early, so this is reached after a mismatch
  // too.
  ClearSettings();
}

TEST(NegotiationErrors, OtherFormatsAreRefusedWithTheReason) {
  for (const char* format : {"RGB", "I420", "NV21"}) {
    SCOPED_TRACE(format);
    Harness harness(SolutionElement());
    g_autoptr(GstBus) bus = gst_bus_new();
    // An element without a bus drops its messages, so the bus has to be in place before the caps
    // arrive.
    gst_element_set_bus(harness.get()->element, bus);
    gst_harness_push_event(harness.get(), gst_event_new_stream_start("refused"));
    g_autoptr(GstCaps) caps = gst_caps_from_string(
        (std::string("video/x-raw,format=") + format + ",width=64,height=48,framerate=30/1")
            .c_str());
    gst_harness_push_event(harness.get(), gst_event_new_caps(caps));
    // The buffer holds 64 * 48 * 4 = 12288 bytes, more than the 9216 of a packed RGB frame or the
    // 4608 of I420 and NV21, so a short buffer cannot be the cause of the refusal.
    EXPECT_EQ(gst_harness_push(harness.get(),
                               gst_buffer_new_allocate(nullptr, size_t{64} * 48 * 4, nullptr)),
              GST_FLOW_NOT_NEGOTIATED);
    const std::string error = FirstErrorText(bus);
    EXPECT_NE(error.find("NV12 or YUY2"), std::string::npos) << error;
    EXPECT_NE(error.find(format), std::string::npos) << error;
    gst_element_set_bus(harness.get()->element, nullptr);
  }
}

// Upstream elements ask about caps they may never send; the answer is all
// they get. A running pipeline must not end on a question.
TEST(NegotiationErrors, AQueryForOtherCapsIsAnsweredWithoutAnError) {
  Harness harness(SolutionElement());
  g_autoptr(GstBus) bus = gst_bus_new();
  gst_element_set_bus(harness.get()->element, bus);
  g_autoptr(GstPad) sink = gst_element_get_static_pad(harness.get()->element, "sink");
  for (const char* format : {"RGB", "NV12"}) {
    SCOPED_TRACE(format);
    g_autoptr(GstCaps) caps = gst_caps_from_string(
        (std::string("video/x-raw,format=") + format + ",width=64,height=48,framerate=30/1")
            .c_str());
    // NV12 is asked as well, so an element that says no to everything fails the test.
    EXPECT_EQ(gst_pad_query_accept_caps(sink, caps), std::string(format) == "NV12");
  }
  EXPECT_EQ(FirstErrorText(bus), "");
  gst_element_set_bus(harness.get()->element, nullptr);
}

TEST(LibraryFolderErrors, AFolderWithoutTheLibraryFailsNamingTheFolder) {
  // mkdtemp writes the final name over the X characters, so this must be a writable array.
  char scratch[] = "/tmp/vxa-gst-empty-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  // Two cases: a folder that exists but is empty, and a path that does not exist.
  for (const std::string& folder : {std::string(scratch), std::string(scratch) + "/missing"}) {
    SCOPED_TRACE(folder);
    g_autoptr(GstElement) element = gst_element_factory_make("vxasolution", nullptr);
    ASSERT_NE(element, nullptr);
    g_object_set(element, "library-dir", folder.c_str(), nullptr);
    g_autoptr(GstBus) bus = gst_bus_new();
    gst_element_set_bus(element, bus);
    EXPECT_EQ(gst_element_set_state(element, GST_STATE_READY), GST_STATE_CHANGE_FAILURE);
    const std::string error = FirstErrorText(bus);
    // The closing quote matters: it makes the message name the whole path, not a longer one that
    // starts with it.
    EXPECT_NE(error.find("\"" + folder + "\""), std::string::npos) << error;
    // GStreamer wants an element in the NULL state before its last reference goes, also after a
    // failed change.
    gst_element_set_state(element, GST_STATE_NULL);
    gst_element_set_bus(element, nullptr);
  }
  rmdir(scratch);
}

}  // namespace
}  // namespace vxa::testing
