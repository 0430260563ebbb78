/*
 * Writes the stored solution bits, makes repeatable noise pictures and pushes them through a
 * filtered source one at a time.
 */
#include "tests/obs/ObsTestFrames.h"

#include <gtest/gtest.h>

#include <random>

#include "settings/SettingsContract.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::obs_test {

void WriteSolution(uint32_t bits) {
  vxa::testing::WriteDwordValue(kSettingsKeyPath, kSolutionValue, bits);
}

Picture NoisePicture(video_format format, uint32_t width, uint32_t height, uint32_t seed) {
  Picture picture = Picture::Make(format, width, height);
  std::mt19937 random(seed);
  // random() % 220 is 0 to 219, so bytes run from 16 to 235.
  for (int plane = 0; plane < picture.planeCount; ++plane)
    for (uint8_t& byte : picture.planes[plane]) byte = static_cast<uint8_t>(16 + random() % 220);
  return picture;
}

Picture PushAndRead(FilteredSource& filtered, const Picture& picture, int frames) {
  Picture out;
  for (int frame = 0; frame < frames; ++frame) {
    // Read before the push, so a frame that arrives at once still counts as new.
    const uint64_t seen = filtered.tap().count();
    filtered.Output(picture);
    EXPECT_TRUE(filtered.tap().WaitForFrameAfter(seen, &out)) << "no frame came out";
  }
  return out;
}

}  // namespace vxa::obs_test
