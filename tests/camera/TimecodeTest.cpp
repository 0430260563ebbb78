// The time code the test card stamps and a reader of the camera reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/vxa-camera/TestCard.h"
#include "tools/vxa-camera/Timecode.h"

namespace vxa::camera {
namespace {

TEST(TimecodeTest, ReadsBackWhatWasWrittenOnTheCardAtEachSize) {
  const uint64_t values[] = {0, 1, 0x8000000000000001ull, 1234567890123456789ull, ~0ull};
  for (const auto& [width, height] : {std::pair{160, 120}, {320, 240}, {1280, 720}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    std::vector<uint8_t> card = DrawTestCard(width, height);
    for (const uint64_t value : values) {
      WriteTimecode(card.data(), width, width, height, value);
      EXPECT_EQ(ReadTimecode(card.data(), width, width, height), value);
    }
  }
}

TEST(TimecodeTest, LeavesTheFaceAlone) {
  const int width = 320;
  const int height = 240;
  const std::vector<uint8_t> card = DrawTestCard(width, height);
  std::vector<uint8_t> stamped = card;
  WriteTimecode(stamped.data(), width, width, height, ~0ull);
  const PixelBox face = TestCardFace(width, height);
  for (int y = face.top; y < face.bottom; ++y) {
    for (int x = face.left; x < face.right; ++x) {
      ASSERT_EQ(stamped[static_cast<size_t>(y) * width + x],
                card[static_cast<size_t>(y) * width + x]);
    }
  }
}

}  // namespace
}  // namespace vxa::camera
