#ifndef VXA_TESTS_GSTREAMER_GSTTESTSUPPORT_H_
#define VXA_TESTS_GSTREAMER_GSTTESTSUPPORT_H_

// Helpers for driving the plugin's elements through GstHarness: frames with
// chosen strides, face metas, the machine settings and waiting on output.

#include <gst/check/gstharness.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/SettingsContract.h"

namespace vxa::testing {

// The folder with the library and its engines that the tests load.
std::string LibraryFolder();
// True when that folder holds the sample engines (which change pixels), not
// the journal-keeping test engines.
bool HasSampleEngines();
// Skips the test without the sample engines, or fails it when the build has
// them and the folder does not.
#define VXA_REQUIRE_SAMPLE_ENGINES()                                                     \
  do {                                                                                   \
    if (!::vxa::testing::HasSampleEngines()) {                                           \
      if (::vxa::testing::BuildHasSampleEngines()) FAIL() << "no sample engines";        \
      GTEST_SKIP() << "needs the sample engines in " << ::vxa::testing::LibraryFolder(); \
    }                                                                                    \
  } while (false)
bool BuildHasSampleEngines();

// The sample engines' own diagnostics: frames processed by all engines of
// "Orvex" or "Brevane" since load, and the last crop the framing sample chose
// (false before any).
int32_t SampleFrameCount(const char* engine);
bool SampleLastCrop(int32_t* leftTopRightBottom);

// "Solution" of the machine settings; the other values for background modes.
void WriteSolution(uint32_t bits);
void WriteColor(uint32_t rgb);
void ClearSettings();

struct Face {
  uint32_t x, y, width, height;
  bool operator==(const Face& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
};
std::vector<Face> FacesOf(GstBuffer* buffer);
void AddFaces(GstBuffer* buffer, const std::vector<Face>& faces);

// A frame of |format| whose pixels are a pattern that changes with |variant|.
// |padding| bytes are added to each row's stride (and rows of padding after
// the first plane), carried in a GstVideoMeta as a pool with other strides
// would produce.
GstBuffer* MakeFrame(GstVideoFormat format, int width, int height, int padding = 0,
                     uint32_t variant = 1);
// The pixel bytes of each plane, row padding left out.
std::vector<uint8_t> PixelBytes(GstBuffer* buffer, GstVideoFormat format, int width, int height);
std::string CapsFor(GstVideoFormat format, int width, int height);

// A JPEG file decoded to |format|; buffer is null when that fails.
struct Picture {
  GstBuffer* buffer = nullptr;
  int width = 0;
  int height = 0;
};
Picture DecodeJpeg(const std::string& path, GstVideoFormat format);

// Owns a harness around one element or a parsed bin.
class Harness {
 public:
  explicit Harness(const std::string& launchLine);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
  [[nodiscard]] GstHarness* get() const { return harness_; }
  void SetCaps(GstVideoFormat format, int width, int height);
  // Pushes |input| (taking it) and returns the output buffer, or null.
  GstBuffer* PushAndPull(GstBuffer* input);

 private:
  GstHarness* harness_;
};

// The vxasolution element as a launch line, loading from LibraryFolder().
std::string SolutionElement();

// Pushes frames made by |makeFrame| until |done| holds for an output, at most
// for |seconds|. Returns whether it did.
bool PushUntil(Harness& harness, const std::function<GstBuffer*()>& makeFrame,
               const std::function<bool(GstBuffer* input, GstBuffer* output)>& done,
               double seconds = 10.0);

}  // namespace vxa::testing

#endif  // VXA_TESTS_GSTREAMER_GSTTESTSUPPORT_H_
