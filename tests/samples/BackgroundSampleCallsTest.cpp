// The background sample's handling of odd calls, odd path data and settings
// that change while frames flow.
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/samples/BackgroundSampleFixture.h"

namespace vxa::testing {
namespace {

// What the contract allows and a careless engine would crash on.
TEST_P(BackgroundSample, OddCallsAreSurvivedAndSettingsBeforeStartCount) {
  ASSERT_TRUE(engine_);
  const Rgb green{20, 200, 40};
  Frame source(GetParam(), 0);
  Texture(source);
  std::vector<uint8_t> untouched(source.bytes().size(), 0);

  EXPECT_EQ(Run(source).bytes(), untouched) << "Process before Start writes nothing";
  SetColour(green);  // Before Start: kept for it.
  Start(source);
  Frame output = Run(source);
  ExpectFaceUnchanged(output, source);
  output = Settled(source);
  ExpectColourIn(output, kFarAreas[0], green, 1.0);
  ExpectFaceUnchanged(output, source);

  // No metadata, and faces well outside the frame (Q31 reaches a frame's
  // width to the left and up): once the lost person has faded, no person.
  for (int frame = 0; frame < kSettleFrames; ++frame) {
    output = Frame(source.fourcc(), 0);
    engine_->Process(source.data(), output.data(), nullptr);
  }
  ExpectColourIn(output, {0, 0, kWidth - 1, kHeight - 1}, green, 1.0);
  output = Settled(source, {{-300, 50, -200, 100}, {-320, -180, -250, -100}});
  ExpectColourIn(output, {0, 0, kWidth - 1, kHeight - 1}, green, 1.0);
  // A count past the ten slots reads only the ten.
  FrameMetadata crowded = MetaWith({kFace});
  crowded.faceCount = 5000;
  engine_->Process(source.data(), output.data(), &crowded);

  // After Stop frames still come: they are still composed.
  engine_->Stop();
  engine_->Stop();
  output = Settled(source);
  ExpectColourIn(output, kFarAreas[1], green, 1.0);

  // In place.
  Frame inPlace = source;
  FrameMetadata meta = MetaWith({kFace});
  engine_->Process(inPlace.data(), inPlace.data(), &meta);
  EXPECT_EQ(inPlace.bytes(), output.bytes());

  // Sizes and formats the engine cannot work with leave the frame alone.
  const uint32_t unusable[][4] = {{0, 0, 0, 0},
                                  {kWidth, kHeight, kWidth, 0x34325258},  // "XR24"
                                  {kWidth + 1, kHeight, kWidth * 2 + 8, GetParam()},
                                  {kWidth, kHeight, 16, GetParam()}};
  for (const auto& format : unusable) {
    engine_->Stop();
    engine_->Start(format[0], format[1], format[2], format[3], 0);
    EXPECT_EQ(Run(source).bytes(), untouched);
    engine_->Process(nullptr, nullptr, &meta);
  }
}

TEST_P(BackgroundSample, PathDataIsReadBySizeWithOrWithoutTerminator) {
  ASSERT_TRUE(engine_);
  ScratchFolder folder;
  const Rgb red{230, 20, 20};
  std::filesystem::path path = folder.path() / "red.png";
  WritePicture(path, 32, 18, red, red, false);
  std::u16string text = path.u16string();
  std::vector<char16_t> padded(text.begin(), text.end());
  padded.push_back(u'X');  // Past the size: must not be read.

  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  const auto bytes = static_cast<uint32_t>(text.size() * 2);
  for (uint32_t size : {bytes, bytes + 1}) {
    SCOPED_TRACE(size);
    engine_->SetBackground(1, nullptr, 0);
    engine_->SetBackground(3, padded.data(), size);
    ASSERT_TRUE(WaitForPictures());
    Frame output = Run(source);
    ExpectColourIn(output, kFarAreas[0], red, 1.0);
  }
  engine_->SetBackground(1, nullptr, 0);
  std::vector<uint8_t> blurred = Settled(source).bytes();
  ::testing::internal::CaptureStderr();
  engine_->SetBackground(3, padded.data(), 0);
  EXPECT_TRUE(WaitForPictures());
  engine_->SetBackground(3, nullptr, 0);
  EXPECT_TRUE(WaitForPictures());
  engine_->SetBackground(3, padded.data(), bytes - 2);  // The name cut short.
  EXPECT_TRUE(WaitForPictures());
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Run(source).bytes(), blurred);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
}

TEST_P(BackgroundSample, CountsTheFramesItComposes) {
  ASSERT_TRUE(engine_);
  auto* frameCount = library_.Entry<int32_t()>("sampleBrevane_frameCount");
  ASSERT_NE(frameCount, nullptr);
  Frame source(GetParam(), 0);
  Start(source);
  int32_t before = frameCount();
  for (int frame = 0; frame < 4; ++frame) Run(source);
  EXPECT_EQ(frameCount() - before, 4);
}

// The watcher thread may restart the engine and change its background
// while the host's thread sends frames.
TEST_P(BackgroundSample, SettingsMayChangeWhileFramesFlow) {
  ASSERT_TRUE(engine_);
  ScratchFolder folder;
  std::filesystem::path path = folder.path() / "two.png";
  WritePicture(path, 64, 36, {250, 250, 0}, {0, 250, 250}, false);
  Frame source(GetParam(), 0);
  Texture(source);
  Start(source);
  // Fixed counts on both sides: a thread that waits for the other could
  // starve it of the engine's lock.
  std::thread settings([&] {
    for (int round = 0; round < 30; ++round) {
      engine_->Stop();
      Start(source);
      SetColour({round * 8, 0, 255 - round * 8});
      SetImagePath(path);
      engine_->SetBackground(1, nullptr, 0);
    }
  });
  Frame output(source.fourcc(), 0);
  FrameMetadata meta = MetaWith({kFace});
  for (int frame = 0; frame < 60; ++frame) {
    engine_->Process(source.data(), output.data(), &meta);
  }
  settings.join();
  ExpectFaceUnchanged(output, source);
}

}  // namespace
}  // namespace vxa::testing
