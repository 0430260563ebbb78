// The background sample's pictures while frames flow: SetBackground only
// records the request, the engine's worker reads and decodes, and what the
// worker cannot use never holds anything up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/samples/BackgroundSampleFixture.h"

namespace vxa::testing {
namespace {

#if !defined(_WIN32)
// A FIFO nobody writes to: opening it for reading waits for a writer.
TEST_P(BackgroundSample, AFifoAsThePictureNeverHangsAndGivesTheBlur) {
  ASSERT_TRUE(engine_);
  ScratchFolder folder;
  const std::filesystem::path fifo = folder.path() / "picture.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  engine_->SetBackground(1, nullptr, 0);
  const std::vector<uint8_t> blurred = Settled(source).bytes();

  ::testing::internal::CaptureStderr();
  std::u16string text = fifo.u16string();
  auto call = std::async(std::launch::async, [&] {
    engine_->SetBackground(3, text.c_str(), static_cast<uint32_t>((text.size() + 1) * 2));
    return WaitForPictures();
  });
  const bool returned = call.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!returned) {
    // Frees the blocked open so the test can end, and fails.
    const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    call.wait();
    close(writer);
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(returned) << "SetBackground or its worker blocked on the FIFO";
  EXPECT_TRUE(call.get());
  EXPECT_EQ(Run(source).bytes(), blurred);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
}
#endif

#if defined(_WIN32)
// A pipe whose server never writes, and device names: refused by name or by
// the kind of handle, at once, with one line each.
TEST_P(BackgroundSample, PipesAndDevicesAreRefusedAtOnce) {
  ASSERT_TRUE(engine_);
  // Named for this process: the cases of each format run side by side.
  const std::wstring pipeName =
      L"\\\\.\\pipe\\vxa-sample-picture-test-" + std::to_wstring(GetCurrentProcessId());
  HANDLE pipe =
      CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  engine_->SetBackground(1, nullptr, 0);
  const std::vector<uint8_t> blurred = Settled(source).bytes();
  for (const std::wstring& name :
       {pipeName, std::wstring(L"CON"), std::wstring(L"C:\\pictures\\nul.png")}) {
    ::testing::internal::CaptureStderr();
    SetImagePath(std::filesystem::path(name));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Run(source).bytes(), blurred);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
  }
  CloseHandle(pipe);
}
#endif

// The same file set again is not decoded again; a file that changed is.
TEST_P(BackgroundSample, TheSamePictureSetAgainIsNotDecodedAgain) {
  ASSERT_TRUE(engine_);
  auto* decoded = library_.Entry<int32_t()>("sampleBrevane_pictureCount");
  ASSERT_NE(decoded, nullptr);
  ScratchFolder folder;
  const Rgb red{230, 20, 20}, blue{20, 40, 220};
  const std::filesystem::path path = folder.path() / "picture.png";
  WritePicture(path, 32, 18, red, red, false);
  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  const int32_t before = decoded();
  SetImagePath(path);
  EXPECT_EQ(decoded(), before + 1);
  engine_->SetBackground(1, nullptr, 0);
  SetImagePath(path);
  SetImagePath(path);
  EXPECT_EQ(decoded(), before + 1);
  Frame again = Run(source);
  ExpectColourIn(again, kFarAreas[0], red, 1.0);

  const auto written = std::filesystem::last_write_time(path);
  WritePicture(path, 32, 18, blue, blue, false);
  std::filesystem::last_write_time(path, written + std::chrono::seconds(5));
  SetImagePath(path);
  EXPECT_EQ(decoded(), before + 2);
  Frame changed = Run(source);
  ExpectColourIn(changed, kFarAreas[0], blue, 1.0);
}

// A picture made for a request the user moved away from before it showed
// is not what shows when that file is asked for again: the one on screen is
// another, so "unchanged" must not mean "show what you hold".
TEST_P(BackgroundSample, APictureLeftBeforeItShowedIsMadeAgainWhenAskedAgain) {
  ASSERT_TRUE(engine_);
  ScratchFolder folder;
  const Rgb red{230, 20, 20}, blue{20, 40, 220};
  const std::filesystem::path redPath = folder.path() / "red.png";
  const std::filesystem::path bluePath = folder.path() / "blue.png";
  WritePicture(redPath, 32, 18, red, red, false);
  WritePicture(bluePath, 32, 18, blue, blue, false);
  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  SetImagePath(redPath);
  Frame first = Run(source);
  ExpectColourIn(first, kFarAreas[0], red, 1.0);

  SetImagePath(bluePath, false);
  SetColour({0, 200, 0});  // Before any frame took the blue picture.
  ASSERT_TRUE(WaitForPictures());
  SetImagePath(bluePath);
  Frame shown = Run(source);
  ExpectColourIn(shown, kFarAreas[0], blue, 1.0);
}

// Frames flow at 720p while a 12-megapixel JPEG is switched in: the call
// returns at once, no frame waits for the decode, and the picture shows
// soon. A frame or a call that waited for the decode would take about as
// long as the picture takes to show; the bars are set against that, so a
// busy machine does not decide the result. (The simulator's real-footage
// run holds the figure itself to its 5 ms target.)
TEST(BackgroundSampleTiming, ATwelveMegapixelPictureNeverHoldsUpAFrame) {
  using Clock = std::chrono::steady_clock;
  SampleLibrary library(VXA_SAMPLE_BREVANE);
  EngineFromLibrary<BackgroundEngine> engine(library, "qelBrevaneWrapper_initialize",
                                             "qelBrevaneWrapper_destroy");
  ASSERT_TRUE(engine);
  ScratchFolder folder;
  const Rgb red{230, 20, 20};
  const std::filesystem::path path = folder.path() / "twelve-megapixels.jpg";
  WritePicture(path, 4000, 3000, red, red, true);
  constexpr int32_t width = 1280, height = 720;
  std::vector<uint8_t> source(static_cast<size_t>(width) * height * 3 / 2, 128);
  std::vector<uint8_t> output(source.size());
  engine->Start(width, height, width, kVxaFourccNv12, source.size());
  const uint16_t teal[3] = {0, 140, 140};
  engine->SetBackground(kBackgroundColor, teal, 3);
  FrameMetadata meta{};
  const auto process = [&] {
    const Clock::time_point start = Clock::now();
    engine->Process(source.data(), output.data(), &meta);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  for (int frame = 0; frame < 5; ++frame) process();
  const uint8_t tealLuma = output[0];

  const std::u16string text = path.u16string();
  const Clock::time_point asked = Clock::now();
  engine->SetBackground(kBackgroundImage, text.c_str(),
                        static_cast<uint32_t>((text.size() + 1) * 2));
  const double callMs = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
  double worstMs = 0;
  double shownAfterMs = -1;
  while (shownAfterMs < 0 && Clock::now() - asked < std::chrono::seconds(60)) {
    worstMs = std::max(worstMs, process());
    if (std::abs(output[0] - Reference(red).y) <= 4) {
      shownAfterMs = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
    }
    std::this_thread::yield();
  }
  ASSERT_GE(shownAfterMs, 0) << "the picture never showed";
  EXPECT_NE(tealLuma, output[0]);
  RecordProperty("SetBackgroundMicroseconds", static_cast<int>(callMs * 1000));
  RecordProperty("WorstProcessMicroseconds", static_cast<int>(worstMs * 1000));
  RecordProperty("ShownAfterMilliseconds", static_cast<int>(shownAfterMs));
  EXPECT_LT(callMs, shownAfterMs / 4);
  EXPECT_LT(worstMs, shownAfterMs / 4);
  // The sanitizers make the decode itself some 30 times slower (3 s under
  // ThreadSanitizer against 0.1 s), whatever the cores.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(shownAfterMs, 30000.0);
#else
  EXPECT_LT(shownAfterMs, 10000.0);
#endif
}

// Instantiated in BackgroundSampleTest.cpp, with both formats.

}  // namespace
}  // namespace vxa::testing
