// The "VXASolution effects" filter inside a running libobs: frames from a
// source of the tests' own (and from OBS's media source) through the filter,
// read back by a check filter after it.

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <thread>

#include "settings/SettingsContract.h"
#include "tests/obs/ObsTestFrames.h"
#include "tests/obs/ObsTestHost.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::obs_test {
namespace {

// The key tree is deleted before and after the run, so values left by an earlier run cannot turn
// an effect on.
class ObsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    vxa::testing::DeleteKeyTree(kSettingsKeyPath);
    std::string error;
    ASSERT_TRUE(StartObs(&error)) << error;
  }
  void TearDown() override {
    // libobs must be down before the count is taken: while it runs, its live objects are
    // allocations too and would read as leaks.
    StopObs();
    vxa::testing::DeleteKeyTree(kSettingsKeyPath);
    // libobs counts its own allocations; what is left after shutdown leaked.
    EXPECT_LE(ObsAllocations(), kAllocationsLeftByLibobsItself);
  }
  // An empty libobs start and shutdown leaves this many of its own.
  static constexpr long kAllocationsLeftByLibobsItself = 2;
};

// The luma and chroma of the pixel at (x, y).
void PixelAt(const Picture& picture, uint32_t x, uint32_t y, int* luma, int* u, int* v) {
  switch (picture.format) {
    case VIDEO_FORMAT_NV12: {
      *luma = picture.planes[0][y * picture.strides[0] + x];
      const uint8_t* uv = &picture.planes[1][(y / 2) * picture.strides[1] + (x / 2) * 2];
      *u = uv[0];
      *v = uv[1];
      return;
    }
    case VIDEO_FORMAT_I420:
      *luma = picture.planes[0][y * picture.strides[0] + x];
      *u = picture.planes[1][(y / 2) * picture.strides[1] + x / 2];
      *v = picture.planes[2][(y / 2) * picture.strides[2] + x / 2];
      return;
    case VIDEO_FORMAT_YUY2: {
      const uint8_t* pair = &picture.planes[0][y * picture.strides[0] + (x / 2) * 4];
      *luma = pair[static_cast<int64_t>(x % 2) * 2];
      *u = pair[1];
      *v = pair[3];
      return;
    }
    default:
      *luma = *u = *v = -1;
  }
}

// |name| becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct FormatCase {
  const char* name;
  video_format format;
  uint32_t width;
  uint32_t height;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, WithNothingOnEveryPixelStaysAsItWas) {
  WriteSolution(kSolutionOff);
  FilteredSource filtered;
  const FormatCase& c = GetParam();
  const Picture in = NoisePicture(c.format, c.width, c.height, 7);
  const Picture out = PushAndRead(filtered, in, 3);
  EXPECT_TRUE(out == in);
}

TEST_P(FormatTest, BackgroundColourMakesTheCornersTheColour) {
  const FormatCase& c = GetParam();
  // This skips nv12_odd and i420_odd before any setting is written, so nothing needs putting back.
  // The yuy2_odd case still runs, with its odd height of 361.
  if (c.format != VIDEO_FORMAT_YUY2 && (c.width % 2 != 0 || c.height % 2 != 0))
    GTEST_SKIP() << "such frames pass through: the library takes NV12 of even sizes only";
  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00FF00);
  WriteSolution(kSolutionColor);
  FilteredSource filtered;
  const Picture in = NoisePicture(c.format, c.width, c.height, 11);
  const Picture out = PushAndRead(filtered, in, 5);
  // Pure green in BT.601 video range.
  const int expected[3] = {145, 54, 34};
  // For 640 by 480 these are columns 0 and 639 and rows 0 and 479.
  for (const uint32_t x : {0u, c.width - 1}) {
    for (const uint32_t y : {0u, c.height - 1}) {
      int pixel[3];
      PixelAt(out, x, y, &pixel[0], &pixel[1], &pixel[2]);
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], expected[channel], 3) << "corner " << x << "," << y;
    }
  }
  WriteSolution(kSolutionOff);
}

// Odd sizes test the rounding up of chroma: 641 by 361 has 321 by 181 samples in each chroma
// channel. A width of 650 is no multiple of 16, so rows with an aligned stride carry padding.
INSTANTIATE_TEST_SUITE_P(Formats, FormatTest,
                         ::testing::Values(FormatCase{"nv12", VIDEO_FORMAT_NV12, 640, 480},
                                           FormatCase{"nv12_padded", VIDEO_FORMAT_NV12, 650, 366},
                                           FormatCase{"nv12_odd", VIDEO_FORMAT_NV12, 641, 361},
                                           FormatCase{"i420", VIDEO_FORMAT_I420, 640, 480},
                                           FormatCase{"i420_odd", VIDEO_FORMAT_I420, 641, 361},
                                           FormatCase{"yuy2", VIDEO_FORMAT_YUY2, 640, 480},
                                           FormatCase{"yuy2_odd", VIDEO_FORMAT_YUY2, 642, 361}),
                         [](const ::testing::TestParamInfo<FormatCase>& row) {
                           return row.param.name;
                         });

// The photo as an I420 frame, as OBS's media source would give it.
Picture PhotoPicture(cv::Mat* bgr) {
  *bgr = cv::imread(VXA_OBS_TEST_PHOTO);
  cv::Mat even = (*bgr)(cv::Rect(0, 0, bgr->cols & ~1, bgr->rows & ~1)).clone();
  *bgr = even;
  cv::Mat yuv;
  cv::cvtColor(even, yuv, cv::COLOR_BGR2YUV_I420);
  Picture picture = Picture::Make(VIDEO_FORMAT_I420, static_cast<uint32_t>(even.cols),
                                  static_cast<uint32_t>(even.rows));
  const uint8_t* bytes = yuv.ptr<uint8_t>();
  size_t offset = 0;
  for (auto& plane : picture.planes) {
    std::copy(bytes + offset, bytes + offset + plane.size(), plane.begin());
    offset += plane.size();
  }
  return picture;
}

// With VXA_OBS_PICTURES set, the tests leave the pictures they compare there
// (the documentation shows them).
void KeepPicture(const Picture& picture, const char* name) {
  const char* folder = std::getenv("VXA_OBS_PICTURES");
  if (folder == nullptr || picture.format != VIDEO_FORMAT_I420) return;
  cv::Mat yuv(static_cast<int>(picture.height * 3 / 2), static_cast<int>(picture.width), CV_8UC1);
  auto* bytes = yuv.ptr<uint8_t>();
  for (const auto& plane : picture.planes) {
    bytes = std::copy(plane.begin(), plane.end(), bytes);
  }
  cv::Mat bgr;
  cv::cvtColor(yuv, bgr, cv::COLOR_YUV2BGR_I420);
  cv::imwrite(std::string(folder) + "/" + name + ".png", bgr);
}

std::vector<cv::Rect> FacesIn(const Picture& picture) {
  static cv::CascadeClassifier cascade(VXA_OBS_TEST_CASCADE);
  // cv::Mat wraps only mutable pixels; these are only read.
  cv::Mat luma(static_cast<int>(picture.height), static_cast<int>(picture.width), CV_8UC1,
               const_cast<uint8_t*>(picture.planes[0].data()),  // NOLINT(*-const-cast)
               picture.strides[0]);
  std::vector<cv::Rect> faces;
  cascade.detectMultiScale(luma, faces, 1.1, 4, 0, cv::Size(30, 30));
  return faces;
}

TEST(ObsFilterTest, FramingZoomsInOnTheFaceOfAPhoto) {
  cv::Mat bgr;
  const Picture in = PhotoPicture(&bgr);
  const std::vector<cv::Rect> before = FacesIn(in);
  // An ASSERT here and for |after|, because the [0] reads below need at least one face.
  ASSERT_FALSE(before.empty()) << "the photo shows a face";
  WriteSolution(kSolutionFraming);
  FilteredSource filtered;
  // The crop glides; give it a few seconds of frames.
  const Picture out = PushAndRead(filtered, in, 150);
  KeepPicture(in, "obs-framing-before");
  KeepPicture(out, "obs-framing-after");
  const std::vector<cv::Rect> after = FacesIn(out);
  ASSERT_FALSE(after.empty()) << "the framed picture still shows the face";
  // The input is one still picture, so a larger face means the filter enlarged it.
  EXPECT_GT(after[0].area(), before[0].area()) << "the crop zoomed in";
  WriteSolution(kSolutionOff);
}

TEST(ObsFilterTest, BackgroundColourGoesBehindThePersonOfAPhoto) {
  cv::Mat bgr;
  const Picture in = PhotoPicture(&bgr);
  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x2060C0);
  WriteSolution(kSolutionColor);
  FilteredSource filtered;
  const Picture out = PushAndRead(filtered, in, 60);
  KeepPicture(in, "obs-background-before");
  KeepPicture(out, "obs-background-after");
  // The face found by the filter's worker is kept; the far corner is colour.
  const std::vector<cv::Rect> faces = FacesIn(out);
  EXPECT_FALSE(faces.empty()) << "the person stays in front of the colour";
  int luma = 0;
  int u = 0;
  int v = 0;
  PixelAt(out, out.width - 1, out.height - 1, &luma, &u, &v);
  // These are 0x2060C0 in BT.601 video range: red 32, green 96 and blue 192 give a luma of 16 +
  // 8.2 + 48.4 + 18.8, about 91.
  EXPECT_NEAR(luma, 91, 4);
  EXPECT_NEAR(u, 180, 4);
  EXPECT_NEAR(v, 93, 4);
  WriteSolution(kSolutionOff);
}

TEST(ObsFilterTest, ASettingsChangeReachesTheOutputWithinASecond) {
  WriteSolution(kSolutionOff);
  // The colour is in place beforehand, so the single write of kSolutionColor below is the whole
  // change being timed.
  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x0000FF);
  FilteredSource filtered;
  const Picture in = NoisePicture(VIDEO_FORMAT_NV12, 320, 240, 3);
  EXPECT_TRUE(PushAndRead(filtered, in, 3) == in);
  WriteSolution(kSolutionColor);
  const auto written = std::chrono::steady_clock::now();
  bool changed = false;
  // The 10 second bound ends the loop if the output stays the same; the one second limit is
  // checked on the measured time afterwards.
  while (!changed && std::chrono::steady_clock::now() - written < std::chrono::seconds(10)) {
    changed = !(PushAndRead(filtered, in, 1) == in);
  }
  const auto took = std::chrono::steady_clock::now() - written;
  EXPECT_TRUE(changed);
  // Frames are pushed as fast as they come out; a second is generous.
  EXPECT_LT(took, std::chrono::seconds(1));
  WriteSolution(kSolutionOff);
}

size_t ThreadCount() {
  size_t count = 0;
  // Linux lists each thread of the process as a directory here. Names that start with a dot are
  // not threads.
  DIR* tasks = opendir("/proc/self/task");
  while (dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count;
}

// Leaks of libobs's own allocations show at shutdown (see ObsEnvironment).
TEST(ObsFilterTest, ManyFiltersComeAndGoWithoutLeavingThreads) {
  WriteSolution(kSolutionOff);
  const Picture in = NoisePicture(VIDEO_FORMAT_NV12, 160, 120, 5);
  {
    // Threads that start with the first filter and then stay would look like a leak, so one filter
    // comes and goes before the baseline is taken.
    FilteredSource warmUp;
    PushAndRead(warmUp, in, 1);
  }
  obs_wait_for_destroy_queue();
  const size_t threads = ThreadCount();
  for (int cycle = 0; cycle < 100; ++cycle) {
    FilteredSource filtered;
    PushAndRead(filtered, in, 1);
  }
  // libobs destroys released sources on a thread of its own.
  obs_wait_for_destroy_queue();
  // One thread left behind by each filter would show as 100 too many.
  EXPECT_EQ(ThreadCount(), threads);
}

TEST(ObsFilterTest, OBSsMediaSourcePlaysAVideoThroughTheFilter) {
  if (!OpenSystemModule("obs-ffmpeg")) GTEST_SKIP() << "OBS's media source is not installed";
  WriteSolution(kSolutionFraming);
  obs_data_t* settings = obs_data_create();
  obs_data_set_bool(settings, "is_local_file", true);
  obs_data_set_string(settings, "local_file", VXA_OBS_TEST_VIDEO);
  obs_data_set_bool(settings, "looping", true);
  obs_source_t* media = obs_source_create_private("ffmpeg_source", "media", settings);
  obs_data_release(settings);
  ASSERT_NE(media, nullptr);
  // |filtered| takes over the reference to |media| and releases it in its destructor, so the test
  // must not release it as well.
  FilteredSource filtered(media);
  int framesWithAFace = 0;
  Picture out;
  uint64_t seen = 0;
  // OBS's media source paces this clip unevenly (runs of frames, then
  // seconds of none), so the test takes only its first dozen frames.
  for (int frame = 0; frame < 12; ++frame) {
    ASSERT_TRUE(filtered.tap().WaitForFrameAfter(seen, &out)) << "the media source stalled";
    // Read after the copy, so frames that came in between count as seen and the next wait returns
    // a newer one.
    seen = filtered.tap().count();
    // Detection runs on frames 2, 5, 8 and 11. Three of these four must show a face, so one miss
    // is allowed.
    if (frame % 3 == 2 && !FacesIn(out).empty()) ++framesWithAFace;
  }
  EXPECT_GE(framesWithAFace, 3) << "the framed video keeps the face in view";
  WriteSolution(kSolutionOff);
}

}  // namespace
}  // namespace vxa::obs_test

// The environment has to be registered before RUN_ALL_TESTS, which calls its SetUp and TearDown
// around the tests. googletest owns the pointer and deletes it.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new vxa::obs_test::ObsEnvironment);
  return RUN_ALL_TESTS();
}
