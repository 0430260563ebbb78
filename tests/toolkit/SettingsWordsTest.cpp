// The background mode's words and the "#RRGGBB" colour text, both ways.
#include <gtest/gtest.h>

#include <string>

#include "settings/SettingsContract.h"
#include "toolkit/geometry/SettingsWords.h"

namespace vxa::geometry {
namespace {

TEST(SettingsWords, EveryModeWordReadsBackAsItsMode) {
  for (uint32_t mode : {kBackgroundOff, kBackgroundEffect, kBackgroundColor, kBackgroundImage}) {
    // The starting value is no mode, so a call that returns true without writing its result fails
    // the comparison below.
    uint32_t back = 99;
    ASSERT_TRUE(BackgroundModeFromWord(BackgroundModeWord(mode), &back)) << mode;
    EXPECT_EQ(back, mode);
  }
  EXPECT_STREQ(BackgroundModeWord(kBackgroundColor), "color");
  // Adding 4 leaves the two low bits as they were, so the word stays the same.
  EXPECT_STREQ(BackgroundModeWord(kBackgroundEffect + 4), "blur");  // Two low bits.
  uint32_t untouched = 7;
  // Words match by exact spelling and case, and a refused word leaves the output alone.
  EXPECT_FALSE(BackgroundModeFromWord("colour", &untouched));
  EXPECT_FALSE(BackgroundModeFromWord("Blur", &untouched));
  EXPECT_EQ(untouched, 7u);
}

TEST(SettingsWords, ColorTextIsSevenCharactersOfHex) {
  // Leading zeros are kept, so the text has six digits for small values too.
  EXPECT_EQ(ColorText(0x00A0B0), "#00A0B0");
  EXPECT_EQ(ColorText(0xFF123456), "#123456");  // The top byte is no colour.
  struct Case {
    const char* text;
    bool read;
    uint32_t rgb;
  };
  const Case cases[] = {
      {"#00a0B0", true, 0x00A0B0},
      {"#FFFFFF", true, 0xFFFFFF},
      {"00A0B0", false, 0},
      {"#00A0B", false, 0},
      {"#00A0B00", false, 0},
      {"#00A0BG", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // The marker shows a partial write: "#00A0BG" fails only at its last digit, and the digits
    // before it must not reach the output.
    uint32_t rgb = 0xDEAD;
    EXPECT_EQ(ColorFromText(c.text, &rgb), c.read) << c.text;
    EXPECT_EQ(rgb, c.read ? c.rgb : 0xDEADu) << c.text;
  }
}

}  // namespace
}  // namespace vxa::geometry
