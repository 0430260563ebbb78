// The background sample's three modes, through its library's entry points.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/samples/BackgroundSampleFixture.h"

namespace vxa::testing {
namespace {

// Each colour is checked on the first frame after it is set, so a change may not fade in over
// several frames. White and black reach both ends of limited-range luma, 235 and 16.
TEST_P(BackgroundSample, ColourFillsTheBackgroundAndKeepsTheFace) {
  ASSERT_TRUE(engine_);
  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  for (Rgb colour : {Rgb{0, 128, 255}, Rgb{255, 255, 255}, Rgb{0, 0, 0}, Rgb{200, 30, 60}}) {
    SetColour(colour);
    Frame output = Run(source);
    for (const PixelRect& area : kFarAreas) ExpectColourIn(output, area, colour, 1.0);
    ExpectFaceUnchanged(output, source);
  }
}

// Mean of the squares minus the square of the mean, over luma only. The test texture, half 200 and
// half 40, has a mean of 120 and a variance of 20800 - 14400 = 6400. The area must not be empty,
// as the sums are divided by its pixel count.
double LocalVariance(Frame& frame, const PixelRect& area) {
  double sum = 0, squares = 0, count = 0;
  ForEachPixelIn(area, [&](int32_t x, int32_t y) {
    sum += frame.Y(x, y);
    squares += double(frame.Y(x, y)) * frame.Y(x, y);
    ++count;
  });
  return squares / count - (sum / count) * (sum / count);
}

TEST_P(BackgroundSample, BlurSmoothsTheBackgroundAndKeepsTheFace) {
  ASSERT_TRUE(engine_);
  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  engine_->SetBackground(1, nullptr, 0);
  Frame output = Run(source);
  for (const PixelRect& area : kFarAreas) {
    // A fiftieth of about 6400 is 128, so the luma may still stray about 11 levels from its mean.
    EXPECT_LT(LocalVariance(output, area), LocalVariance(source, area) / 50);
    // A blur keeps the average brightness.
    EXPECT_NEAR(output.Y(area.left + 20, area.top + 10), 120, 6);
  }
  ExpectFaceUnchanged(output, source);
}

TEST_P(BackgroundSample, PictureCoversTheBackground) {
  ASSERT_TRUE(engine_);
  ScratchFolder folder;
  const Rgb red{230, 20, 20}, blue{20, 40, 220};
  struct Case {
    const char* file;
    int width, height;
    bool jpeg;
    double tolerance;
  };
  // The frame's aspect, a narrow picture (cut top and bottom), a wide one
  // (cut at the sides), a JPEG and a name outside ASCII.
  const Case cases[] = {{"same-aspect.png", 64, 36, false, 1.0},
                        {"narrow.png", 40, 120, false, 1.0},
                        {"wide.png", 900, 100, false, 1.0},
                        {"photo.jpg", 640, 360, true, 4.0},
                        {u8"fond d\u00e9cran \u65e5.png", 64, 36, false, 1.0}};
  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Reads the name as UTF-8 whatever the system's narrow encoding is, so the accented and
    // Japanese characters reach the file system unchanged.
    std::filesystem::path path = folder.path() / std::filesystem::u8path(c.file);
    WritePicture(path, c.width, c.height, red, blue, c.jpeg);
    SetImagePath(path);
    Frame output = Run(source);
    // The left corner must be red and the right one blue, so a picture cut at the sides has to
    // keep its middle, where the colours meet, between the two corners.
    ExpectColourIn(output, kFarAreas[0], red, c.tolerance);
    ExpectColourIn(output, kFarAreas[1], blue, c.tolerance);
    ExpectFaceUnchanged(output, source);
  }
}

TEST_P(BackgroundSample, UnusablePictureFallsBackToTheBlurAndSaysSoOnce) {
  ASSERT_TRUE(engine_);
  ScratchFolder folder;
  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  engine_->SetBackground(1, nullptr, 0);
  // Taken after the mask has settled, because the frames below are compared with it byte for byte
  // and a mask still easing would differ.
  std::vector<uint8_t> blurred = Settled(source).bytes();

  std::filesystem::path notPicture = folder.path() / "notes.png";
  std::ofstream(notPicture) << "not a picture";
  for (const std::filesystem::path& path : {folder.path() / "missing.png", notPicture}) {
    SCOPED_TRACE(path.string());
    ::testing::internal::CaptureStderr();
    // Capturing starts before the path is set, because the message may come from the loading
    // thread. This call waits for that thread, so the message is not missed.
    SetImagePath(path);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Run(source).bytes(), blurred);
    std::string said = ::testing::internal::GetCapturedStderr();
    // One line break after three composed frames shows that the message belongs to the path and is
    // not repeated with every frame.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path.filename().string()), std::string::npos) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BackgroundSample,
                         ::testing::Values(kVxaFourccNv12, kVxaFourccYuy2),
                         [](const ::testing::TestParamInfo<uint32_t>& param) {
                           // The result becomes part of the test's name, so it has to be unique
                           // and may hold only letters, digits and underscores.
                           return param.param == kVxaFourccNv12 ? "Nv12" : "Yuy2";
                         });

}  // namespace
}  // namespace vxa::testing
