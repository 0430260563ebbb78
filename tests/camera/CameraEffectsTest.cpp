// The effects reach applications: the test card's face framed, the
// background replaced, and the settings followed while an application reads.
#include <gtest/gtest.h>

#include <cstdlib>

#include "settings/SettingsContract.h"
#include "tests/camera/CameraConsumer.h"
#include "tests/camera/CameraTestSupport.h"
#include "toolkit/geometry/Bt601.h"

namespace vxa::testing {
namespace {

// The colour mode's conversion of |rgb| (0xRRGGBB).
geometry::Yuv FromRgb(uint32_t rgb) {
  return geometry::RgbToYuvBt601(static_cast<int32_t>((rgb >> 16) & 0xFF),
                                 static_cast<int32_t>((rgb >> 8) & 0xFF),
                                 static_cast<int32_t>(rgb & 0xFF));
}

// Whether the pixel at (x, y) has |rgb|'s colour, give or take rounding and
// the blend at the mask's edge.
bool HasColour(const ConsumedFrame& frame, int x, int y, uint32_t rgb) {
  const geometry::Yuv want = FromRgb(rgb);
  return std::abs(frame.Luma(x, y) - want.y) <= 8 && std::abs(frame.U(x, y) - want.u) <= 8 &&
         std::abs(frame.V(x, y) - want.v) <= 8;
}

// The horizontal middle of the skin-toned pixels.
double SkinMiddle(const ConsumedFrame& frame) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t luma = frame.Luma(x, y);
      if (luma >= 165 && luma <= 195) {
        sum += x;
        ++count;
      }
    }
  }
  return count > 0 ? sum / count : -1;
}

TEST_F(CameraTest, FramingZoomsTheConsumersPictureAroundTheFace) {
  auto camera = StartCamera({"--input", "test", "--size", "320x240"});
  CameraConsumer consumer("VXASolution camera");
  ConsumedFrame frame;
  ASSERT_TRUE(consumer.NextFrame(&frame)) << camera->Errors();
  const int faceAsMade = SkinPixels(frame);
  ASSERT_GT(faceAsMade, 1000);

  WriteSolution(kSolutionFraming);
  // The framing sample glides to its crop over some frames.
  ASSERT_TRUE(consumer.NextFrame(
      &frame,
      [&](const ConsumedFrame& candidate) { return SkinPixels(candidate) > faceAsMade * 7 / 5; }))
      << "the face never grew; last frame's face: " << SkinPixels(frame) << " pixels, "
      << faceAsMade << " unframed\n"
      << camera->Errors();
  EXPECT_NEAR(SkinMiddle(frame), frame.width / 2.0, frame.width * 0.1);
}

TEST_F(CameraTest, ColourModeReplacesTheBackgroundAndFollowsChangesWhileAConsumerReads) {
  auto camera = StartCamera({"--input", "test", "--size", "320x240"});
  CameraConsumer consumer("VXASolution camera");
  ConsumedFrame frame;
  ASSERT_TRUE(consumer.NextFrame(&frame)) << camera->Errors();
  // Beside the figure, and the middle of the face.
  const int wallX = 16;
  const int wallY = 120;
  const int faceX = 160;
  const int faceY = 100;
  constexpr uint32_t kGreen = 0x20A040;
  constexpr uint32_t kRed = 0xC02030;
  ASSERT_FALSE(HasColour(frame, wallX, wallY, kGreen));

  for (const uint32_t colour : {kGreen, kRed}) {
    SCOPED_TRACE(colour);
    WriteColor(colour);
    WriteSolution(kSolutionColor);
    EXPECT_TRUE(consumer.NextFrame(&frame, [&](const ConsumedFrame& candidate) {
      return HasColour(candidate, wallX, wallY, colour);
    })) << camera->Errors();
    const uint8_t face = frame.Luma(faceX, faceY);
    EXPECT_TRUE(face >= 165 && face <= 195) << "the face's luma: " << static_cast<int>(face);
  }
}

}  // namespace
}  // namespace vxa::testing
