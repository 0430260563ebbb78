// How the stored settings bring the engines in line: a snapshot read from
// the in-memory store, then ApplyFormat and ApplySettings deciding from it
// alone, in the test process with recording engines. What needs the built
// library or the real store stays in ApplySettingsTest.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VXASolution.h"
#include "settings/ApplySettings.h"
#include "settings/SettingsContract.h"
#include "settings/SettingsSnapshot.h"
#include "tests/settings/CapturedLog.h"
#include "tests/settings/FakeSettingsStore.h"
#include "tests/settings/RecordingEngines.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Store = FakeSettingsStore;

constexpr FrameFormat kNv12 = {640, 480, 640, kVxaFourccNv12};

void Solution(uint32_t bits) { Store::SetDword(kSettingsKeyPath, kSolutionValue, bits); }

// One solution object's shared state with both engines, a settings key that
// holds nothing yet, and empty records.
class ApplySettingsUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::Clear();
    Store::SetBytes(kSettingsKeyPath, u"Unrelated", {});
    CapturedLog::Clear();
    EngineJournal::Reset();
    state_.framingEngine = &framing_;
    state_.backgroundEngine = &background_;
  }
  void TearDown() override {
    // Every key read is closed again at once.
    EXPECT_EQ(Store::OpenKeys(), 0u);
    EngineJournal::Reset();
  }
  // As the library does: read, then decide.
  void Apply(const FrameFormat& format = kNv12) {
    ApplyFormat(state_, format, ReadSettingsSnapshot());
  }

  RecordingFramingEngine framing_;
  RecordingBackgroundEngine background_;
  SolutionState state_;
};

struct SolutionCase {
  const char* name;
  std::function<void()> write;  // What the administrator stored.
  FrameFormat format;
  std::vector<std::string> calls;
};

class SolutionValueTest : public ApplySettingsUnitTest,
                          public ::testing::WithParamInterface<SolutionCase> {};

TEST_P(SolutionValueTest, StartsTheEnginesTheValueAsksFor) {
  const SolutionCase& c = GetParam();
  c.write();
  Apply(c.format);
  EXPECT_THAT(EngineJournal::Texts(), ElementsAreArray(c.calls));
  EXPECT_THAT(CapturedLog::Lines(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, SolutionValueTest,
    ::testing::Values(
        SolutionCase{"off", [] { Solution(kSolutionOff); }, kNv12, {}},
        SolutionCase{"bit0_only", [] { Solution(1); }, kNv12, {}},
        SolutionCase{"high_bits_only", [] { Solution(0xFFFFFFF1u); }, kNv12, {}},
        SolutionCase{"missing", [] { Store::Remove(kSettingsKeyPath, kSolutionValue); }, kNv12, {}},
        SolutionCase{"key_missing", [] { Store::RemoveTree(kSettingsKeyPath); }, kNv12, {}},
        SolutionCase{
            "framing", [] { Solution(kSolutionFraming); }, kNv12, {"Orvex.Start(640,480)"}},
        SolutionCase{
            "effect",
            [] { Solution(kSolutionEffect); },
            kNv12,
            {"Brevane.Start(640,480,640,842094158,460800)", "Brevane.SetBackground(1,0,0)"}},
        SolutionCase{
            "color",
            [] { Solution(kSolutionColor); },
            {640, 480, 1280, kVxaFourccYuy2},
            {"Brevane.Start(640,480,1280,844715353,614400)", "Brevane.SetBackground(2,1,3)"}},
        SolutionCase{"image",
                     [] { Solution(kSolutionImage); },
                     {320, 240, 320, 0},
                     {"Brevane.Start(320,240,320,0,115200)", "Brevane.SetBackground(3,1,0)"}},
        SolutionCase{"both",
                     [] { Solution(kSolutionFraming | kSolutionEffect); },
                     kNv12,
                     {"Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
                      "Brevane.SetBackground(1,0,0)"}},
        // Width x height x 3 overflows 32 bits, the frame itself does not.
        SolutionCase{"large_frame",
                     [] { Solution(kSolutionEffect); },
                     {0x10000, 0x8000, 0x10000, kVxaFourccNv12},
                     {"Brevane.Start(65536,32768,65536,842094158,3221225472)",
                      "Brevane.SetBackground(1,0,0)"}},
        // A value of the wrong size: a short one fills the low bytes, a long
        // one does not fit and counts as missing.
        SolutionCase{"two_bytes",
                     [] {
                       Store::SetBytes(kSettingsKeyPath, kSolutionValue, {2, 0});
                     },
                     kNv12,
                     {"Orvex.Start(640,480)"}},
        SolutionCase{"eight_bytes",
                     [] {
                       Store::SetBytes(kSettingsKeyPath, kSolutionValue, {2, 0, 0, 0, 0, 0, 0, 0});
                     },
                     kNv12,
                     {}}),
    [](const ::testing::TestParamInfo<SolutionCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(ApplySettingsUnitTest, DecidesFromTheSnapshotAloneWhateverTheStoreHolds) {
  Store::RemoveTree(kSettingsKeyPath);
  SettingsSnapshot settings;
  settings.solution = kSolutionImage;
  const std::u16string path = u"/srv/b.png";
  std::copy(path.begin(), path.end(), settings.imagePath);
  settings.imagePathBytes = static_cast<uint32_t>(path.size() * sizeof(char16_t));
  ApplyFormat(state_, kNv12, settings);
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Brevane.Start(640,480,640,842094158,460800)",
                                                  "Brevane.SetBackground(3,1,20)"));
  EXPECT_EQ(std::u16string(state_.imagePath), path);  // Kept where the engine may read it.
  EXPECT_EQ(Store::OpenKeys(), 0u);
}

TEST_F(ApplySettingsUnitTest, ASnapshotReadsOnlyTheDataItsModeUses) {
  Store::SetDword(kBackgroundKeyPath, kColorValue, 0x00FF8000);
  Store::SetText(kBackgroundKeyPath, kImagePathValue, u"/srv/b.png", true);
  struct Case {
    uint32_t solution;
    uint32_t color;
    uint32_t pathBytes;
  };
  const Case cases[] = {
      {kSolutionFraming, 0, 0},
      {kSolutionEffect, 0, 0},
      {kSolutionColor, 0x00FF8000, 0},
      {kSolutionImage | kSolutionFraming, 0, 22},  // With its terminator.
  };
  for (const Case& c : cases) {
    Solution(c.solution);
    const SettingsSnapshot read = ReadSettingsSnapshot();
    EXPECT_EQ(read.solution, c.solution);
    EXPECT_EQ(read.color, c.color) << c.solution;
    EXPECT_EQ(read.imagePathBytes, c.pathBytes) << c.solution;
  }
}

TEST_F(ApplySettingsUnitTest, ApplyingAgainRestartsNothingAndRereadsTheBackgroundData) {
  Solution(kSolutionFraming | kSolutionColor);  // Neither engine gets frames, both run.
  Store::SetDword(kBackgroundKeyPath, kColorValue, 0x00FF8000);
  Apply();
  Store::SetDword(kBackgroundKeyPath, kColorValue, 0x00010203);
  Apply();
  std::vector<EngineCall> calls = EngineJournal::Calls();
  EXPECT_THAT(EngineJournal::Texts(),
              ElementsAre("Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
                          "Brevane.SetBackground(2,1,3)", "Brevane.SetBackground(2,1,3)"));
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_THAT(calls[2].data, ElementsAre(255, 0, 128, 0, 0, 0));
  EXPECT_THAT(calls[3].data, ElementsAre(1, 0, 2, 0, 3, 0));
}

TEST_F(ApplySettingsUnitTest, ColourToImageSwitchesOnlyTheBackground) {
  Solution(kSolutionColor);
  Apply();
  Solution(kSolutionImage);
  Store::SetText(kBackgroundKeyPath, kImagePathValue, u"C:\\bg\\a.png", true);
  Apply();
  Solution(kSolutionOff);
  Apply();
  EXPECT_THAT(
      EngineJournal::Texts(),
      ElementsAre("Brevane.Start(640,480,640,842094158,460800)", "Brevane.SetBackground(2,1,3)",
                  "Brevane.SetBackground(3,1,24)", "Brevane.Stop()"));
}

// Each case follows a path that fills the whole buffer, so bytes left behind
// by the earlier read would show in what the engine reads as a C string.
TEST_F(ApplySettingsUnitTest, PassesTheImagePathAsStoredAndNothingOfAnEarlierOne) {
  const std::u16string twelve = u"C:\\img\\x.png";
  ASSERT_EQ(twelve.size(), 12u);
  struct Case {
    const char* name;
    std::function<void()> write;
    uint32_t size;
    std::vector<uint8_t> data;  // What the engine got; empty: not checked.
    int64_t textUnits;          // What it reads as a C string.
  };
  const std::vector<uint8_t> oversized(kImagePathBytes + 2, 'a');
  const std::vector<uint8_t> largest(kImagePathBytes, 'b');
  const Case cases[] = {
      {"with terminator",
       [&] { Store::SetText(kBackgroundKeyPath, kImagePathValue, twelve, true); }, 26,
       tools::StoredUtf16(twelve, true), 12},
      {"without terminator",
       [&] { Store::SetText(kBackgroundKeyPath, kImagePathValue, twelve, false); }, 24,
       tools::StoredUtf16(twelve, false), 12},
      {"six bytes",
       [] {
         Store::SetBytes(kBackgroundKeyPath, kImagePathValue, {'x', 0, 'y', 0, 'z', 0});
       },
       6,
       {'x', 0, 'y', 0, 'z', 0},
       3},
      {"odd size",
       [] {
         Store::SetBytes(kBackgroundKeyPath, kImagePathValue, {'a', 0, 'b'});
       },
       3,
       {'a', 0, 'b'},
       2},
      {"a number",
       [] { Store::SetDword(kBackgroundKeyPath, kImagePathValue, 0x00420041); },
       4,
       {'A', 0, 'B', 0},
       2},
      {"largest that fits", [&] { Store::SetBytes(kBackgroundKeyPath, kImagePathValue, largest); },
       kImagePathBytes, largest, kImagePathUnits},
      {"too large",
       [&] { Store::SetBytes(kBackgroundKeyPath, kImagePathValue, oversized); },
       0,
       {},
       0},
      {"deleted", [] { Store::Remove(kBackgroundKeyPath, kImagePathValue); }, 0, {}, 0},
      {"key deleted", [] { Store::RemoveTree(kBackgroundKeyPath); }, 0, {}, 0},
  };
  const std::u16string longest(kImagePathUnits - 1, u'L');
  Solution(kSolutionImage);
  for (const Case& c : cases) {
    Store::SetText(kBackgroundKeyPath, kImagePathValue, longest, true);
    Apply();
    c.write();
    EngineJournal::Reset();
    Apply();
    std::vector<EngineCall> calls = EngineJournal::Calls();
    ASSERT_FALSE(calls.empty()) << c.name;
    const EngineCall& setBackground = calls.back();
    EXPECT_EQ(setBackground.Text(), "Brevane.SetBackground(3,1," + std::to_string(c.size) + ")")
        << c.name;
    if (!c.data.empty()) {
      EXPECT_EQ(setBackground.data, c.data) << c.name;
    }
    EXPECT_EQ(setBackground.textUnits, c.textUnits) << c.name;
  }
}

TEST_F(ApplySettingsUnitTest, ColourOfAMissingOrOversizedValueIsBlack) {
  Solution(kSolutionColor);
  const std::function<void()> writes[] = {
      [] { Store::Remove(kBackgroundKeyPath, kColorValue); },
      [] {
        Store::SetBytes(kBackgroundKeyPath, kColorValue, {1, 2, 3, 4, 5});
      },
      [] { Store::RemoveTree(kBackgroundKeyPath); },
  };
  for (const auto& write : writes) {
    Store::SetDword(kBackgroundKeyPath, kColorValue, 0x00FFFFFF);
    write();
    EngineJournal::Reset();
    Apply();
    ASSERT_FALSE(EngineJournal::Calls().empty());
    EXPECT_THAT(EngineJournal::Calls().back().data, ElementsAre(0, 0, 0, 0, 0, 0));
  }
}

// A started engine is restarted by a format other than the one it was started
// with: the background engine sizes its buffers at Start.
TEST_F(ApplySettingsUnitTest, ANewFormatRestartsTheEnginesStartedWithAnother) {
  struct Case {
    const char* name;
    uint32_t bits;
    std::vector<FrameFormat> formats;
    std::vector<std::string> calls;
  };
  const FrameFormat nv12{640, 480, 640, kVxaFourccNv12};
  const Case cases[] = {
      {"size and fourcc",
       kSolutionFraming | kSolutionEffect,
       {nv12, {320, 240, 640, kVxaFourccYuy2}},
       {"Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
        "Brevane.SetBackground(1,0,0)", "Orvex.Stop()", "Brevane.Stop()", "Orvex.Start(320,240)",
        "Brevane.Start(320,240,640,844715353,153600)", "Brevane.SetBackground(1,0,0)"}},
      {"same format twice",
       kSolutionFraming | kSolutionEffect,
       {nv12, nv12},
       {"Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
        "Brevane.SetBackground(1,0,0)", "Brevane.SetBackground(1,0,0)"}},
      // The framing engine is given width and height only.
      {"stride only",
       kSolutionFraming | kSolutionEffect,
       {{640, 480, 1280, kVxaFourccYuy2}, {640, 480, 1536, kVxaFourccYuy2}},
       {"Orvex.Start(640,480)", "Brevane.Start(640,480,1280,844715353,614400)",
        "Brevane.SetBackground(1,0,0)", "Brevane.Stop()",
        "Brevane.Start(640,480,1536,844715353,737280)", "Brevane.SetBackground(1,0,0)"}},
      {"framing size",
       kSolutionFraming,
       {nv12, {1280, 720, 1280, kVxaFourccNv12}},
       {"Orvex.Start(640,480)", "Orvex.Stop()", "Orvex.Start(1280,720)"}},
      {"image mode again",
       kSolutionImage,
       {nv12, {640, 360, 640, kVxaFourccNv12}},
       {"Brevane.Start(640,480,640,842094158,460800)", "Brevane.SetBackground(3,1,0)",
        "Brevane.Stop()", "Brevane.Start(640,360,640,842094158,345600)",
        "Brevane.SetBackground(3,1,0)"}},
  };
  for (const Case& c : cases) {
    SolutionState fresh;
    fresh.framingEngine = &framing_;
    fresh.backgroundEngine = &background_;
    Solution(c.bits);
    EngineJournal::Reset();
    for (const FrameFormat& format : c.formats) ApplyFormat(fresh, format, ReadSettingsSnapshot());
    EXPECT_THAT(EngineJournal::Texts(), ElementsAreArray(c.calls)) << c.name;
  }
}

// A settings change before the first format starts the engine with all
// zeros; a feature whose engine is missing stays off without a call.
TEST_F(ApplySettingsUnitTest, BeforeAnyFormatAndWithoutAnEngine) {
  Solution(kSolutionFraming | kSolutionEffect);
  ApplySettings(state_, ReadSettingsSnapshot());
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Orvex.Start(0,0)", "Brevane.Start(0,0,0,0,0)",
                                                  "Brevane.SetBackground(1,0,0)"));
  SolutionState withoutEngines;
  EngineJournal::Reset();
  ApplySettings(withoutEngines, ReadSettingsSnapshot());
  EXPECT_EQ(withoutEngines.framingState, EngineState::kOff);
  EXPECT_EQ(withoutEngines.backgroundState, EngineState::kOff);
  EXPECT_THAT(EngineJournal::Texts(), IsEmpty());
}

// An engine call that throws is logged once and the feature state says what
// the engine can be counted on for: not started after a failed Start, off
// after a Stop that threw.
TEST_F(ApplySettingsUnitTest, AThrowingEngineCallIsLoggedAndTheStateStaysTrue) {
  EngineJournal::SetThrowingCalls({"Orvex.Start", "Brevane.SetBackground"});
  Solution(kSolutionFraming);
  Apply();
  EXPECT_EQ(state_.framingState, EngineState::kOff);
  Solution(kSolutionEffect);
  Apply();
  EXPECT_EQ(state_.backgroundState, EngineState::kOn);
  EngineJournal::SetThrowingCalls({"Brevane.Stop"});
  Solution(kSolutionOff);
  Apply();
  EXPECT_EQ(state_.backgroundState, EngineState::kOff);
  EXPECT_THAT(CapturedLog::Lines(),
              ElementsAre("[VXASolution][ERROR][jxv] Exception in Orvex Start",
                          "[VXASolution][ERROR][jxv] Exception in Brevane SetBackground",
                          "[VXASolution][ERROR][jxv] Exception in Brevane Stop"));
}

}  // namespace
}  // namespace vxa::testing
