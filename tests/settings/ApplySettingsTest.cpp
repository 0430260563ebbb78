// How SetFormat brings the engines in line with the stored settings, through
// the library's exported functions and the real settings store.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/settings/ApplySettingsFixture.h"

namespace vxa::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::vector<uint8_t> Utf16Bytes(const std::u16string& text, bool withTerminator) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  if (withTerminator) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

struct SolutionCase {
  const char* name;
  std::function<void()> write;  // What the administrator stored.
  uint32_t width, height, stride, fourcc;
  std::vector<std::string> calls;
};

class SolutionValueTest : public ApplySettingsTest,
                          public ::testing::WithParamInterface<SolutionCase> {};

TEST_P(SolutionValueTest, StartsTheEnginesTheValueAsksFor) {
  const SolutionCase& c = GetParam();
  Open();
  c.write();
  EXPECT_EQ(solution_->SetFormat(c.width, c.height, c.stride, c.fourcc), 0);
  EXPECT_THAT(CallsSinceCreation(), ElementsAreArray(c.calls));
}

INSTANTIATE_TEST_SUITE_P(
    Values, SolutionValueTest,
    ::testing::Values(
        SolutionCase{"off", [] { Solution(kSolutionOff); }, 640, 480, 704, kVxaFourccNv12, {}},
        SolutionCase{"bit0_only", [] { Solution(1); }, 640, 480, 704, kVxaFourccNv12, {}},
        SolutionCase{
            "high_bits_only", [] { Solution(0xFFFFFFF1u); }, 640, 480, 704, kVxaFourccNv12, {}},
        SolutionCase{"missing",
                     [] { DeleteValue(kSettingsKeyPath, kSolutionValue); },
                     640,
                     480,
                     704,
                     kVxaFourccNv12,
                     {}},
        SolutionCase{"key_missing",
                     [] { DeleteKeyTree(kSettingsKeyPath); },
                     640,
                     480,
                     704,
                     kVxaFourccNv12,
                     {}},
        SolutionCase{"framing",
                     [] { Solution(kSolutionFraming); },
                     640,
                     480,
                     640,
                     kVxaFourccNv12,
                     {"Orvex.Start(640,480)"}},
        SolutionCase{
            "effect",
            [] { Solution(kSolutionEffect); },
            640,
            480,
            704,
            kVxaFourccNv12,
            {"Brevane.Start(640,480,704,842094158,460800)", "Brevane.SetBackground(1,0,0)"}},
        SolutionCase{
            "color",
            [] { Solution(kSolutionColor); },
            640,
            480,
            1280,
            kVxaFourccYuy2,
            {"Brevane.Start(640,480,1280,844715353,614400)", "Brevane.SetBackground(2,1,3)"}},
        SolutionCase{"image",
                     [] { Solution(kSolutionImage); },
                     320,
                     240,
                     320,
                     0,
                     {"Brevane.Start(320,240,320,0,115200)", "Brevane.SetBackground(3,1,0)"}},
        SolutionCase{"both",
                     [] { Solution(kSolutionFraming | kSolutionEffect); },
                     640,
                     480,
                     640,
                     kVxaFourccNv12,
                     {"Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
                      "Brevane.SetBackground(1,0,0)"}},
        // Width × height × 3 overflows 32 bits, the frame itself does not.
        SolutionCase{"large_frame",
                     [] { Solution(kSolutionEffect); },
                     0x10000,
                     0x8000,
                     0x10000,
                     kVxaFourccNv12,
                     {"Brevane.Start(65536,32768,65536,842094158,3221225472)",
                      "Brevane.SetBackground(1,0,0)"}},
        // A value of the wrong size: a short one fills the low bytes, a long
        // one does not fit and counts as missing.
        SolutionCase{"two_bytes",
                     [] {
                       WriteBinaryValue(kSettingsKeyPath, kSolutionValue, {2, 0});
                     },
                     640,
                     480,
                     640,
                     kVxaFourccNv12,
                     {"Orvex.Start(640,480)"}},
        SolutionCase{"eight_bytes",
                     [] {
                       WriteBinaryValue(kSettingsKeyPath, kSolutionValue, {2, 0, 0, 0, 0, 0, 0, 0});
                     },
                     640,
                     480,
                     704,
                     kVxaFourccNv12,
                     {}}),
    [](const ::testing::TestParamInfo<SolutionCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(ApplySettingsTest, ProcessGoesToTheOneActiveEngineOnly) {
  struct Case {
    uint32_t bits;
    const char* engine;  // Null: no engine gets the frame.
  };
  const Case cases[] = {{0, nullptr}, {2, "Orvex"}, {4, "Brevane"}, {6, nullptr}};
  for (const Case& c : cases) {
    Open();
    Solution(c.bits);
    SetNv12();
    EngineJournal::Reset();
    FrameMetadata meta{};
    char frame = 0;
    EXPECT_EQ(solution_->Process(&frame, &frame, &meta), 0);
    std::vector<std::string> processed;
    for (const EngineCall& call : EngineJournal::Calls()) processed.push_back(call.engine);
    if (c.engine == nullptr) {
      EXPECT_THAT(processed, IsEmpty()) << c.bits;
    } else {
      EXPECT_THAT(processed, ElementsAre(c.engine)) << c.bits;
    }
    library_->Delete(solution_);
    solution_ = nullptr;
  }
}

TEST_F(ApplySettingsTest, ApplyingAgainRestartsNothingAndRereadsTheBackgroundData) {
  Open();
  Solution(kSolutionFraming |
           kSolutionColor);  // Framing and colour: neither engine gets frames, both run.
  WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00FF8000);
  SetNv12();
  WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00010203);
  SetNv12();
  std::vector<EngineCall> calls = EngineJournal::Calls();
  EXPECT_THAT(CallsSinceCreation(),
              ElementsAre("Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
                          "Brevane.SetBackground(2,1,3)", "Brevane.SetBackground(2,1,3)"));
  const uint8_t first[] = {255, 0, 128, 0, 0, 0};
  const uint8_t second[] = {1, 0, 2, 0, 3, 0};
  EXPECT_THAT(calls[4].data, ElementsAreArray(first));
  EXPECT_THAT(calls[5].data, ElementsAreArray(second));
}

TEST_F(ApplySettingsTest, ColourToImageSwitchesOnlyTheBackground) {
  Open();
  Solution(kSolutionColor);
  SetNv12();
  Solution(kSolutionImage);
  WriteStringValue(kBackgroundKeyPath, kImagePathValue, u"C:\\bg\\a.png", true);
  SetNv12();
  Solution(kSolutionOff);
  SetNv12();
  EXPECT_THAT(CallsSinceCreation(), ElementsAre("Brevane.Start(640,480,640,842094158,460800)",
                                                "Brevane.SetBackground(2,1,3)",
                                                "Brevane.SetBackground(3,1,24)", "Brevane.Stop()"));
}

// Each case follows a path that fills the whole buffer, so bytes left behind
// by the earlier read would show in what the engine reads as a C string.
TEST_F(ApplySettingsTest, PassesTheImagePathAsStoredAndNothingOfAnEarlierOne) {
  const std::u16string twelve = u"C:\\img\\x.png";
  ASSERT_EQ(twelve.size(), 12u);
  struct Case {
    const char* name;
    std::function<void()> write;
    uint32_t size;
    std::vector<uint8_t> data;  // What the engine got; empty: not checked.
    int64_t textUnits;          // What it reads as a C string.
  };
  std::vector<uint8_t> oversized(kImagePathBytes + 2, 'a');
  std::vector<uint8_t> largest(kImagePathBytes, 'b');
  const Case cases[] = {
      {"with terminator",
       [&] { WriteStringValue(kBackgroundKeyPath, kImagePathValue, twelve, true); }, 26,
       Utf16Bytes(twelve, true), 12},
      {"without terminator",
       [&] { WriteStringValue(kBackgroundKeyPath, kImagePathValue, twelve, false); }, 24,
       Utf16Bytes(twelve, false), 12},
      {"six bytes",
       [] {
         WriteBinaryValue(kBackgroundKeyPath, kImagePathValue, {'x', 0, 'y', 0, 'z', 0});
       },
       6,
       {'x', 0, 'y', 0, 'z', 0},
       3},
      {"odd size",
       [] {
         WriteBinaryValue(kBackgroundKeyPath, kImagePathValue, {'a', 0, 'b'});
       },
       3,
       {'a', 0, 'b'},
       2},
      {"a number",
       [] { WriteDwordValue(kBackgroundKeyPath, kImagePathValue, 0x00420041); },
       4,
       {'A', 0, 'B', 0},
       2},
      {"largest that fits", [&] { WriteBinaryValue(kBackgroundKeyPath, kImagePathValue, largest); },
       kImagePathBytes, largest, kImagePathUnits},
      {"too large",
       [&] { WriteBinaryValue(kBackgroundKeyPath, kImagePathValue, oversized); },
       0,
       {},
       0},
      {"deleted", [] { DeleteValue(kBackgroundKeyPath, kImagePathValue); }, 0, {}, 0},
      {"key deleted", [] { DeleteKeyTree(kBackgroundKeyPath); }, 0, {}, 0},
  };
  const std::u16string longest(kImagePathUnits - 1, u'L');
  Open();
  Solution(kSolutionImage);
  for (const Case& c : cases) {
    WriteStringValue(kBackgroundKeyPath, kImagePathValue, longest, true);
    SetNv12();
    c.write();
    EngineJournal::Reset();
    SetNv12();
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

TEST_F(ApplySettingsTest, ColourOfAMissingOrOversizedValueIsBlack) {
  Open();
  Solution(kSolutionColor);
  const std::function<void()> writes[] = {
      [] { DeleteValue(kBackgroundKeyPath, kColorValue); },
      [] {
        WriteBinaryValue(kBackgroundKeyPath, kColorValue, {1, 2, 3, 4, 5});
      },
      [] { DeleteKeyTree(kBackgroundKeyPath); },
  };
  for (const auto& write : writes) {
    WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00FFFFFF);
    write();
    EngineJournal::Reset();
    SetNv12();
    ASSERT_FALSE(EngineJournal::Calls().empty());
    EXPECT_THAT(EngineJournal::Calls().back().data, ElementsAre(0, 0, 0, 0, 0, 0));
  }
}

// A started engine is restarted by a format other than the one it was started
// with: the background engine sizes its buffers at Start.
TEST_F(ApplySettingsTest, ANewFormatRestartsTheEnginesStartedWithAnother) {
  struct Format {
    uint32_t width, height, stride, fourcc;
  };
  struct Case {
    const char* name;
    uint32_t bits;
    std::vector<Format> formats;
    std::vector<std::string> calls;
  };
  const Format nv12{640, 480, 640, kVxaFourccNv12};
  const Case cases[] = {
      {"size and fourcc",
       6,
       {nv12, {320, 240, 640, kVxaFourccYuy2}},
       {"Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
        "Brevane.SetBackground(1,0,0)", "Orvex.Stop()", "Brevane.Stop()", "Orvex.Start(320,240)",
        "Brevane.Start(320,240,640,844715353,153600)", "Brevane.SetBackground(1,0,0)"}},
      {"same format twice",
       6,
       {nv12, nv12},
       {"Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
        "Brevane.SetBackground(1,0,0)", "Brevane.SetBackground(1,0,0)"}},
      // The framing engine is given width and height only.
      {"stride only",
       6,
       {{640, 480, 1280, kVxaFourccYuy2}, {640, 480, 1536, kVxaFourccYuy2}},
       {"Orvex.Start(640,480)", "Brevane.Start(640,480,1280,844715353,614400)",
        "Brevane.SetBackground(1,0,0)", "Brevane.Stop()",
        "Brevane.Start(640,480,1536,844715353,737280)", "Brevane.SetBackground(1,0,0)"}},
      {"framing size",
       2,
       {nv12, {1280, 720, 1280, kVxaFourccNv12}},
       {"Orvex.Start(640,480)", "Orvex.Stop()", "Orvex.Start(1280,720)"}},
      {"image mode again",
       12,
       {nv12, {640, 360, 640, kVxaFourccNv12}},
       {"Brevane.Start(640,480,640,842094158,460800)", "Brevane.SetBackground(3,1,0)",
        "Brevane.Stop()", "Brevane.Start(640,360,640,842094158,345600)",
        "Brevane.SetBackground(3,1,0)"}},
  };
  for (const Case& c : cases) {
    Open();
    Solution(c.bits);
    EngineJournal::Reset();
    for (const Format& f : c.formats) {
      EXPECT_EQ(solution_->SetFormat(f.width, f.height, f.stride, f.fourcc), 0);
    }
    EXPECT_THAT(EngineJournal::Texts(), ElementsAreArray(c.calls)) << c.name;
    library_->Delete(solution_);
    solution_ = nullptr;
  }
}

TEST_F(ApplySettingsTest, AnEngineTheHostStoppedIsRestartedByANewFormat) {
  Open();
  Solution(kSolutionFraming);
  SetNv12();
  solution_->Stop();
  solution_->SetFormat(320, 240, 320, kVxaFourccNv12);
  EXPECT_THAT(CallsSinceCreation(), ElementsAre("Orvex.Start(640,480)", "Orvex.Stop()",
                                                "Orvex.Stop()", "Orvex.Start(320,240)"));
}

TEST_F(ApplySettingsTest, StopStopsTheStartedEnginesAndLeavesThemCountedOn) {
  Open();
  Solution(kSolutionFraming | kSolutionEffect);
  solution_->Stop();  // Nothing started yet: no engine is called.
  SetNv12();
  solution_->Stop();
  solution_->Stop();
  SetNv12();  // Same features wanted: no Start, no Stop.
  EXPECT_THAT(CallsSinceCreation(),
              ElementsAre("Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
                          "Brevane.SetBackground(1,0,0)", "Orvex.Stop()", "Brevane.Stop()",
                          "Orvex.Stop()", "Brevane.Stop()", "Brevane.SetBackground(1,0,0)"));
}

TEST_F(ApplySettingsTest, AFeatureWhoseEngineIsMissingStaysOff) {
  struct Case {
    EngineVariant orvex, brevane;
    uint32_t bits;
  };
  const Case cases[] = {
      {EngineVariant::kMissing, EngineVariant::kFull, 2},
      {EngineVariant::kNoCreate, EngineVariant::kFull, 2},
      {EngineVariant::kFull, EngineVariant::kMissing, 8},
      {EngineVariant::kFull, EngineVariant::kNoCreate, 12},
  };
  for (const Case& c : cases) {
    library_.reset();
    EngineJournal::Reset();
    Open(c.orvex, c.brevane);
    Solution(c.bits);
    SetNv12();
    FrameMetadata meta{};
    solution_->Process(nullptr, nullptr, &meta);
    solution_->Stop();
    Solution(kSolutionOff);
    SetNv12();
    // Only the remaining engine's create: nothing was started or stopped.
    EXPECT_EQ(EngineJournal::Calls().size(), 1u) << c.bits;
    library_->Delete(solution_);
    solution_ = nullptr;
  }
}

}  // namespace
}  // namespace vxa::testing
