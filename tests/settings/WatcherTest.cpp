// Following setting changes through the library and the real store while
// frames flow. The watcher's own logic (no change lost, a missing or deleted
// key, ending promptly) is SettingsWatcherUnitTest's.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/SolutionTest.h"
#include "tests/support/DebugCapture.h"

namespace vxa::testing {
namespace {

using Clock = std::chrono::steady_clock;
using ::testing::ElementsAre;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

size_t ProcessCalls(const std::string& engine) {
  size_t count = 0;
  for (const EngineCall& call : EngineJournal::Calls()) {
    if (call.engine == engine && call.operation == "Process") ++count;
  }
  return count;
}

size_t ColorCalls(const std::vector<uint8_t>& components) {
  size_t count = 0;
  for (const EngineCall& call : EngineJournal::Calls()) {
    if (call.operation == "SetBackground" && call.data == components) ++count;
  }
  return count;
}

// Frames with one face from a thread of their own, one every |pace| (as fast
// as they go with 0), until the flow is destroyed.
class FrameFlow {
 public:
  FrameFlow(IVXA_Solution* solution, std::chrono::milliseconds pace)
      : thread_([this, solution, pace] {
          FrameMetadata meta{};
          char frame = 0;
          while (flowing_.load()) {
            meta.faceCount = 1;
            meta.faces[0] = {1 << 29, 1 << 29, 1 << 30, 1 << 30, 0};
            solution->Process(&frame, &frame, &meta);
            if (pace.count() != 0) std::this_thread::sleep_for(pace);
          }
        }) {}
  ~FrameFlow() {
    flowing_ = false;
    thread_.join();
  }
  FrameFlow(const FrameFlow&) = delete;
  FrameFlow& operator=(const FrameFlow&) = delete;

 private:
  std::atomic<bool> flowing_{true};
  std::thread thread_;  // After the flag it reads.
};

class WatcherTest : public SolutionTest {
 protected:
  void SetUp() override {
    SolutionTest::SetUp();
    solution_ = library_.MakeSolution();
    ASSERT_TRUE(solution_);
  }
  void TearDown() override {
    solution_.reset();
    SolutionTest::TearDown();
  }
  // Deletes the object and returns how long that took.
  double TimedDelete() {
    const auto start = Clock::now();
    solution_.reset();
    return MillisecondsSince(start);
  }

  SolutionLibrary library_{{"watcher", EngineVariant::kFull, EngineVariant::kFull}};
  tools::UniqueSolution solution_;
};

TEST_F(WatcherTest, FollowsEachChangeWhileFramesFlow) {
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  FrameFlow frames(solution_.get(), std::chrono::milliseconds(2));  // About a camera's pace.
  const auto written = Clock::now();
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  ASSERT_TRUE(WaitUntil([] { return ProcessCalls("Orvex") > 0; }));
  std::printf("change applied %.1f ms after it was written\n", MillisecondsSince(written));
  // Written once the first round is over: only a second round takes it in.
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionEffect);
  ASSERT_TRUE(WaitUntil([] { return ProcessCalls("Brevane") > 0; }));
  EXPECT_TRUE(JournalHas("Orvex.Stop()"));
}

TEST_F(WatcherTest, AChangeBeforeTheFirstFormatStartsWithAnEmptyFormatUntilTheFirst) {
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionEffect);
  ASSERT_TRUE(WaitUntil([] { return JournalHas("Brevane.SetBackground(1,0,0)"); }));
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  EXPECT_THAT(
      EngineJournal::Texts("Brevane"),
      ElementsAre("Brevane.create()", "Brevane.Start(0,0,0,0,0)", "Brevane.SetBackground(1,0,0)",
                  "Brevane.Stop()", "Brevane.Start(640,480,640,842094158,460800)",
                  "Brevane.SetBackground(1,0,0)"));
}

TEST_F(WatcherTest, GoesOnWatchingAfterAnEngineThrowsDuringItsApply) {
  DebugCapture capture;
  EngineJournal::SetThrowingCalls({"Orvex.Start"});
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  ASSERT_TRUE(WaitForLine(capture, ErrorLine("[jxv] Exception in Orvex Start")));
  EngineJournal::SetThrowingCalls({});
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionEffect);
  EXPECT_TRUE(WaitUntil([] { return JournalHas("Brevane.SetBackground(1,0,0)"); }));
}

TEST_F(WatcherTest, AColourChangeReachesTheEngineWithoutARestart) {
  WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x000000FF);
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionColor);
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  // The watcher's round for the writes above, after SetFormat's own.
  ASSERT_TRUE(WaitUntil([] { return ColorCalls(ColorBytes(0, 0, 255)) == 2; }));
  WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x0000FF00);  // In the sub-key.
  ASSERT_TRUE(WaitUntil([] {
    std::vector<EngineCall> calls = EngineJournal::Calls();
    return !calls.empty() && calls.back().data == ColorBytes(0, 255, 0);
  }));
  for (const std::string& call : EngineJournal::Texts("Brevane")) {
    EXPECT_NE(call, "Brevane.Stop()");
  }
}

// The watcher's own ending, whatever it does, is SettingsWatcherUnitTest's;
// here the object waits for it inside an engine before destroying that.
TEST_F(WatcherTest, DeletionWaitsForTheWatcherInsideAnEngine) {
  std::atomic<bool> insideStart{false};
  EngineJournal::SetStartHook([&] {
    insideStart = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  ASSERT_TRUE(WaitUntil([&] { return insideStart.load(); }));
  const double whileApplying = TimedDelete();
  std::printf("delete while applying: %.1f ms\n", whileApplying);
  EXPECT_LT(whileApplying, 1000.0);
  // The engine was destroyed only after the watcher had left it.
  std::vector<std::string> calls = EngineJournal::Texts("Orvex");
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "Orvex.Start(0,0)");
  EXPECT_EQ(calls.back(), "Orvex.destroy()");
  EXPECT_EQ(EngineJournal::Overlaps(), 0u);
}

// Frames flow on one thread while settings flip on another, both through the
// host's calls and through the watcher. No engine call may start while
// another is inside the same engine, and no frame may reach a stopped engine.
TEST_F(WatcherTest, FramesAndSettingChangesNeverMeetInsideAnEngine) {
  EngineJournal::SetRecording(false);
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  auto frames = std::make_unique<FrameFlow>(solution_.get(), std::chrono::milliseconds(0));
  const uint32_t values[] = {kSolutionFraming,
                             kSolutionEffect,
                             kSolutionOff,
                             kSolutionColor,
                             kSolutionFraming,
                             kSolutionImage,
                             kSolutionFraming | kSolutionEffect,
                             kSolutionOff};
  for (int round = 0; round < 200; ++round) {
    const uint32_t value = values[round % 8];
    WriteDwordValue(kSettingsKeyPath, kSolutionValue, value);
    if (round % 2 == 0) solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
    if (round % 25 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(120));
  }
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionEffect);
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  // The watcher may apply once more, but it reads under the same lock, so it
  // can only read the last value written.
  frames.reset();

  EXPECT_EQ(EngineJournal::Overlaps(), 0u);
  EXPECT_EQ(EngineJournal::ProcessesWhileStopped(), 0u);
  EngineJournal::Reset();
  FrameMetadata meta{};
  solution_->Process(nullptr, nullptr, &meta);
  EXPECT_THAT(EngineJournal::Texts(),
              ElementsAre("Brevane.Process(0,0," +
                          std::to_string(reinterpret_cast<uintptr_t>(&meta)) + ")"));
}

}  // namespace
}  // namespace vxa::testing
