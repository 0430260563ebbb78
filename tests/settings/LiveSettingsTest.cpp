// Settings that change under many objects, very fast, or lose their key,
// followed through the built library.
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/SolutionTest.h"
#include "tests/support/DebugCapture.h"

#ifndef _WIN32
#include "tests/platform/ProcessResources.h"
#include "tests/support/KeyFolderMoves.h"
#endif

namespace vxa::testing {
namespace {

// How many engines of |engine| have had a call whose text is |text|.
size_t EnginesWith(const std::string& engine, const std::string& text) {
  std::set<const void*> engines;
  for (const EngineCall& call : EngineJournal::Calls()) {
    if (call.engine == engine && call.Text() == text) engines.insert(call.self);
  }
  return engines.size();
}

size_t ColorCallsWith(const std::vector<uint8_t>& components) {
  std::set<const void*> engines;
  for (const EngineCall& call : EngineJournal::Calls()) {
    if (call.operation == "SetBackground" && call.data == components) engines.insert(call.self);
  }
  return engines.size();
}

class LiveSettingsTest : public SolutionTest {
 protected:
  SolutionLibrary library_{{"live_settings", EngineVariant::kFull, EngineVariant::kFull}};
};

TEST_F(LiveSettingsTest, EveryOneOfManyObjectsFollowsEveryChange) {
  constexpr size_t kObjects = 256;
  std::vector<tools::UniqueSolution> solutions;
  for (size_t i = 0; i < kObjects; ++i) {
    solutions.push_back(library_.MakeSolution());
    ASSERT_TRUE(solutions.back());
    solutions.back()->SetFormat(640, 480, 640, kVxaFourccNv12);
  }
#ifndef _WIN32
  // Far below the default per-user limit of 128 instances, whatever the count.
  EXPECT_EQ(InotifyDescriptors().size(), 1u);
#endif

  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  EXPECT_TRUE(WaitUntil([] { return EnginesWith("Orvex", "Orvex.Start(640,480)") == kObjects; }))
      << EnginesWith("Orvex", "Orvex.Start(640,480)") << " objects started framing";

  WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00FF8000);
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionColor);
  EXPECT_TRUE(WaitUntil([] { return EnginesWith("Orvex", "Orvex.Stop()") == kObjects; }));
  EXPECT_TRUE(WaitUntil([] { return ColorCallsWith(ColorBytes(255, 128, 0)) == kObjects; }));

  WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x000000FF);  // In the sub-key.
  EXPECT_TRUE(WaitUntil([] { return ColorCallsWith(ColorBytes(0, 0, 255)) == kObjects; }))
      << ColorCallsWith(ColorBytes(0, 0, 255)) << " objects took the new colour";

  solutions.clear();
#ifndef _WIN32
  EXPECT_TRUE(InotifyDescriptors().empty());
#endif
}

// Thousands of rewrites while frames flow: the last value written wins, no
// engine call meets another, and the watcher is still following afterwards.
TEST_F(LiveSettingsTest, RewritesAsFastAsTheyComeWhileFramesFlow) {
  IVXA_Solution* solution = library_.Create();
  ASSERT_NE(solution, nullptr);
  solution->SetFormat(640, 480, 640, kVxaFourccNv12);
  EngineJournal::SetRecording(false);
  DebugCapture capture;
  std::atomic<bool> flowing{true};
  std::thread frames([&] {
    FrameMetadata meta{};
    char frame = 0;
    while (flowing.load()) solution->Process(&frame, &frame, &meta);
  });
  const uint32_t values[] = {kSolutionFraming, kSolutionEffect, kSolutionColor,
                             kSolutionOff,     kSolutionImage,  kSolutionFraming | kSolutionEffect};
  for (uint32_t round = 0; round < 5000; ++round) {
    WriteDwordValue(kSettingsKeyPath, kSolutionValue, values[round % 6]);
    WriteDwordValue(kBackgroundKeyPath, kColorValue, round);
  }
  WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00010203);
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionColor);
  EngineJournal::SetRecording(true);
  EXPECT_TRUE(WaitUntil([] { return ColorCallsWith(ColorBytes(1, 2, 3)) == 1; }));
  flowing = false;
  frames.join();
  EXPECT_EQ(EngineJournal::Overlaps(), 0u);
  EXPECT_EQ(EngineJournal::ProcessesWhileStopped(), 0u);

  WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00040506);
  EXPECT_TRUE(WaitUntil([] { return ColorCallsWith(ColorBytes(4, 5, 6)) == 1; }));
  EXPECT_EQ(capture.Lines(), std::vector<std::string>{});
  library_.Delete(solution);
}

// However the key goes, the watcher says so once, waits for the key to be
// there again and follows it then.
struct KeyRemoval {
  const char* name;
  void (*remove)();
  void (*prepare)() = nullptr;  // Before the object is made.
};

#ifndef _WIN32
// Each new key asks for framing.
KeyFolderMoves SettingsKeyMoves() { return {kSettingsKeyPath, kSolutionValue, kSolutionFraming}; }
#endif

void PrintTo(const KeyRemoval& removal, std::ostream* out) { *out << removal.name; }

const KeyRemoval kKeyRemovals[] = {
    {"TreeRemovedAndMadeAgain",
     [] {
       DeleteKeyTree(kSettingsKeyPath);
       WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
     }},
    // The watcher has taken the emptied key in, and armed again, before the
    // folder goes.
    {"EmptiedThenRemoved",
     [] {
       WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionEffect);
       ASSERT_TRUE(WaitUntil([] { return JournalHas("Brevane.SetBackground(1,0,0)"); }));
       DeleteValue(kSettingsKeyPath, kSolutionValue);
       ASSERT_TRUE(WaitUntil([] { return JournalHas("Brevane.Stop()"); }));
       DeleteKeyTree(kSettingsKeyPath);
       WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
     }},
#ifndef _WIN32
    // Another folder takes the key's place while the old one lives on.
    {"ReplacedByRename", [] { SettingsKeyMoves().ReplaceByRename(); }},
    {"Exchanged", [] { SettingsKeyMoves().Exchange(); }},
    {"LinkRepointed", [] { SettingsKeyMoves().RepointTheLink(); },
     [] { SettingsKeyMoves().MakeALink(); }},
#endif
};

class KeyRemovalTest : public LiveSettingsTest, public ::testing::WithParamInterface<KeyRemoval> {
#ifndef _WIN32
 protected:
  void TearDown() override {
    SettingsKeyMoves().Remove();
    LiveSettingsTest::TearDown();
  }
#endif
};

TEST_P(KeyRemovalTest, IsLoggedOnceAndTheKeyMadeAgainIsFollowed) {
  if (GetParam().prepare != nullptr) GetParam().prepare();
  DebugCapture capture;
  IVXA_Solution* solution = library_.Create();
  ASSERT_NE(solution, nullptr);
  solution->SetFormat(320, 240, 320, kVxaFourccNv12);
  GetParam().remove();
  const std::string deleted = ErrorLine("[jxv] Error in RegNotifyChangeKeyValue (1018)");
  EXPECT_TRUE(WaitForLine(capture, deleted));
  EXPECT_TRUE(WaitUntil([] { return JournalHas("Orvex.Start(320,240)"); }));

  // Followed again, with no SetFormat to apply it.
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionColor);
  EXPECT_TRUE(WaitUntil([] { return JournalHas("Orvex.Stop()"); }));
  EXPECT_EQ(capture.Lines(), std::vector<std::string>{deleted});
  library_.Delete(solution);
}

INSTANTIATE_TEST_SUITE_P(Removals, KeyRemovalTest, ::testing::ValuesIn(kKeyRemovals),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vxa::testing
