// The arithmetic behind the settings: feature bits and colours.
#include <gtest/gtest.h>

#include <array>

#include "settings/SettingsValues.h"

namespace vxa {
namespace {

// The literal values are the stored layout that administrators and older
// tools write.
TEST(SolutionBitsTest, FramingIsBitOneAndTheModeBitsTwoAndThreeBothWays) {
  struct Case {
    uint32_t bits;
    bool framing;
    uint32_t mode;
  };
  const Case cases[] =
      {
          {0, false, 0},           {1, false, 0},  {2, true, 0}, {4, false, 1},
          {8, false, 2},           {12, false, 3}, {6, true, 1}, {14, true, 3},
          {0xFFFFFFF1u, false, 0},  // bits 0 and 4-31 are ignored
          {0xFFFFFFFFu, true, 3},
      };
  for (const Case& c : cases) {
    FeatureSelection selection = DecodeSolutionBits(c.bits);
    EXPECT_EQ(selection.framingWanted, c.framing) << c.bits;
    EXPECT_EQ(selection.backgroundMode, c.mode) << c.bits;
    EXPECT_EQ(EncodeSolutionBits(selection), c.bits & 0xEu) << c.bits;
  }
}

TEST(SplitColorTest, KeepsTheThreeLowBytesInOrderAndIgnoresTheTopByte) {
  using Components = std::array<uint16_t, 3>;
  EXPECT_EQ(SplitColor(0x00FF8000), (Components{255, 128, 0}));
  EXPECT_EQ(SplitColor(0xAAFF8000), (Components{255, 128, 0}));
  EXPECT_EQ(SplitColor(0x00010203), (Components{1, 2, 3}));
  EXPECT_EQ(SplitColor(0), (Components{0, 0, 0}));
}

}  // namespace
}  // namespace vxa
