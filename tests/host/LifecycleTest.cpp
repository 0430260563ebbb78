// The host boundary: creation, deletion, and the interface as any compiler
// sees it.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/SolutionTest.h"

namespace vxa::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public SolutionTest {
 protected:
  SolutionLibrary library_{{"lifecycle", EngineVariant::kFull, EngineVariant::kFull}};
};

TEST_F(LifecycleTest, DeleteIgnoresNull) {
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionEffect);
  IVXA_Solution* solution = library_.Create();
  DebugCapture capture;
  library_.Delete(nullptr);
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Orvex.create()", "Brevane.create()"));

  // The object alive beside it still has its engines and follows its settings.
  EXPECT_EQ(solution->SetFormat(640, 480, 640, kVxaFourccNv12), 0);
  EXPECT_TRUE(JournalHas("Brevane.Start(640,480,640,842094158,460800)"));
  library_.Delete(solution);
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

// Which engine a frame is inside when another thread deletes the object.
struct BusyEngineCase {
  const char* name;
  uint32_t solutionBits;
  const char* processCall;  // The journal's record of that Process, by engine.
};

class DeletionDuringProcessTest : public LifecycleTest,
                                  public ::testing::WithParamInterface<BusyEngineCase> {};

TEST_P(DeletionDuringProcessTest, WaitsForTheCallToReturnBeforeDestroyingTheEngines) {
  const BusyEngineCase& c = GetParam();
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, c.solutionBits);
  IVXA_Solution* solution = library_.Create();
  ASSERT_EQ(solution->SetFormat(640, 480, 640, kVxaFourccNv12), 0);

  // Holds the frame inside the engine until deletion has begun, then gives a
  // deletion that does not wait time to destroy the engine under it.
  constexpr auto kWindowForAWrongDestroy = std::chrono::milliseconds(200);
  std::atomic<bool> inside{false};
  std::atomic<bool> deleting{false};
  EngineJournal::SetProcessHook([&] {
    inside = true;
    WaitUntil([&] { return deleting.load(); });
    WaitUntil([] { return JournalHas("Orvex.destroy()"); }, kWindowForAWrongDestroy);
  });
  char frame = 0;
  FrameMetadata meta{};
  std::thread host([&] { solution->Process(&frame, &frame, &meta); });
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  deleting = true;
  library_.Delete(solution);
  host.join();

  std::vector<std::string> texts = EngineJournal::Texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[texts.size() - 3].rfind(c.processCall, 0), 0u) << texts[texts.size() - 3];
  EXPECT_EQ(texts[texts.size() - 2], "Orvex.destroy()");
  EXPECT_EQ(texts[texts.size() - 1], "Brevane.destroy()");
}

INSTANTIATE_TEST_SUITE_P(
    Engines, DeletionDuringProcessTest,
    ::testing::Values(BusyEngineCase{"framing", kSolutionFraming, "Orvex.Process("},
                      BusyEngineCase{"background", kSolutionEffect, "Brevane.Process("}),
    [](const ::testing::TestParamInfo<BusyEngineCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(LifecycleTest, CallsBeforeAnyFormatReachNoEngine) {
  IVXA_Solution* solution = library_.Create();
  FrameMetadata meta{};
  char frame[16] = {};
  EXPECT_EQ(solution->Process(frame, frame, &meta), 0);
  EXPECT_EQ(solution->Process(nullptr, nullptr, nullptr), 0);
  solution->Stop();
  library_.Delete(solution);
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Orvex.create()", "Brevane.create()",
                                                  "Orvex.destroy()", "Brevane.destroy()"));
}

TEST_F(LifecycleTest, SeveralObjectsEachHaveTheirOwnEngines) {
  IVXA_Solution* first = library_.Create();
  IVXA_Solution* second = library_.Create();
  ASSERT_NE(first, second);
  library_.Delete(first);
  library_.Delete(second);

  std::vector<EngineCall> calls = EngineJournal::Calls();
  ASSERT_EQ(calls.size(), 8u);
  // created: first's two, then second's two; destroyed in the same order.
  EXPECT_NE(calls[0].self, calls[2].self);
  EXPECT_NE(calls[1].self, calls[3].self);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(calls[4 + i].self, calls[i].self) << i;
}

// What a host built by another compiler does: it calls slots 1 to 3 of the
// table, with the object first, and may delete the object through slot 0 as
// an MSVC virtual destructor (flag bit 0: free the storage).
struct ForeignSolutionTable {
  void* (*destroy)(IVXA_Solution* self, unsigned int flags);
  int32_t (*setFormat)(IVXA_Solution* self, uint32_t width, uint32_t height, uint32_t stride,
                       uint32_t fourcc);
  int32_t (*process)(IVXA_Solution* self, void* src, void* dst, FrameMetadata* meta);
  void (*stop)(IVXA_Solution* self);
};

TEST_F(LifecycleTest, TableSlotsAreTheSameForEveryCompiler) {
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionEffect);
  IVXA_Solution* solution = library_.Create();
  const auto* table = *reinterpret_cast<const ForeignSolutionTable* const*>(solution);

  EXPECT_EQ(table->setFormat(solution, 640, 480, 704, kVxaFourccNv12), 0);
  char src = 0;
  char dst = 0;
  FrameMetadata meta{};
  EXPECT_EQ(table->process(solution, &src, &dst, &meta), 0);
  table->stop(solution);
  table->destroy(solution, 1);

  const std::string process = "Brevane.Process(" +
                              std::to_string(reinterpret_cast<uintptr_t>(&src)) + "," +
                              std::to_string(reinterpret_cast<uintptr_t>(&dst)) + "," +
                              std::to_string(reinterpret_cast<uintptr_t>(&meta)) + ")";
  EXPECT_THAT(
      EngineJournal::Texts(),
      ElementsAre("Orvex.create()", "Brevane.create()",
                  "Brevane.Start(640,480,704,842094158,460800)", "Brevane.SetBackground(1,0,0)",
                  process, "Brevane.Stop()", "Orvex.destroy()", "Brevane.destroy()"));
}

}  // namespace
}  // namespace vxa::testing
