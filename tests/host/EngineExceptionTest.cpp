// Engines that throw: nothing reaches the host, each throw is logged once,
// and the object goes on as the engine's state then calls for.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/SolutionTest.h"

namespace vxa::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Makes chosen engine calls throw and checks what the host sees, what is logged and which engines
// still get frames. EngineJournal both arms the throws and records the calls that reach the
// engines, while DebugCapture collects the log lines. The tests follow one order: Open makes an
// object that no longer watches the settings, Solution stores a value, and the next SetFormat
// applies it. ProcessedBy then shows which engines the object regards as running.
size_t CountOf(const std::vector<std::string>& texts, const std::string& text) {
  size_t count = 0;
  for (const std::string& seen : texts) count += seen == text ? 1 : 0;
  return count;
}

// The object is made with the settings key missing, so its watcher ends at
// once and every engine call comes from the test's own calls.
class EngineExceptionTest : public SolutionTest {
 protected:
  void Open() {
    DeleteKeyTree(kSettingsKeyPath);
    DebugCapture capture;
    solution_ = library_.MakeSolution();
    ASSERT_TRUE(solution_);
    ASSERT_TRUE(WaitForLine(capture, ErrorLine("[jxv] Error in RegOpenKeyEx (2)")));
    EngineJournal::Reset();
  }
  void TearDown() override {
    solution_.reset();
    SolutionTest::TearDown();
  }
  void Solution(uint32_t bits) { WriteDwordValue(kSettingsKeyPath, kSolutionValue, bits); }
  int32_t SetNv12() { return solution_->SetFormat(640, 480, 640, kVxaFourccNv12); }
  int32_t ProcessFrame() {
    meta_ = FrameMetadata{};
    return solution_->Process(&frame_, &frame_, &meta_);
  }
  // The engines that got the last frame.
  std::vector<std::string> ProcessedBy() {
    EngineJournal::Reset();
    ProcessFrame();
    std::vector<std::string> engines;
    for (const EngineCall& call : EngineJournal::Calls()) engines.push_back(call.engine);
    return engines;
  }

  SolutionLibrary library_{{"exceptions", EngineVariant::kFull, EngineVariant::kFull}};
  tools::UniqueSolution solution_;
  FrameMetadata meta_{};
  char frame_ = 0;
};

// One row of the table: which engine call throws, the setting that brings the engine into play,
// the host calls that lead to the throw, and the log line expected from it.
struct ThrowCase {
  const char* name;
  const char* throwingCall;
  uint32_t solution;  // Stored before the first SetFormat.
  // What the host does after the first SetFormat, with the engine now throwing.
  std::function<void(IVXA_Solution*, FrameMetadata*)> hostCalls;
  const char* line;
};

class EngineThrowTest : public EngineExceptionTest,
                        public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(EngineThrowTest, IsCaughtAtTheEdgeAndLoggedOnce) {
  const ThrowCase& c = GetParam();
  Open();
  Solution(c.solution);
  DebugCapture capture;
  EngineJournal::SetThrowingCalls({c.throwingCall});
  SetNv12();
  Solution(kSolutionOff);  // What the Stop cases switch to.
  c.hostCalls(solution_.get(), &meta_);
  EXPECT_EQ(CountOf(capture.Lines(), ErrorLine(c.line)), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, EngineThrowTest,
    ::testing::Values(ThrowCase{"framing_start", "Orvex.Start", 2,
                                [](IVXA_Solution*, FrameMetadata*) {},
                                "[jxv] Exception in Orvex Start"},
                      ThrowCase{"background_start", "Brevane.Start", 4,
                                [](IVXA_Solution*, FrameMetadata*) {},
                                "[jxv] Exception in Brevane Start"},
                      ThrowCase{"set_background", "Brevane.SetBackground", 8,
                                [](IVXA_Solution*, FrameMetadata*) {},
                                "[jxv] Exception in Brevane SetBackground"},
                      ThrowCase{"framing_stop_by_settings", "Orvex.Stop", 2,
                                [](IVXA_Solution* s, FrameMetadata*) {
                                  // The second SetFormat has the same format; it is there to apply
                                  // the stored off value, which stops the engine. It must return 0
                                  // although that stop throws.
                                  EXPECT_EQ(s->SetFormat(640, 480, 640, kVxaFourccNv12), 0);
                                },
                                "[jxv] Exception in Orvex Stop"},
                      ThrowCase{"background_stop_by_settings", "Brevane.Stop", 4,
                                [](IVXA_Solution* s, FrameMetadata*) {
                                  EXPECT_EQ(s->SetFormat(640, 480, 640, kVxaFourccNv12), 0);
                                },
                                "[jxv] Exception in Brevane Stop"},
                      ThrowCase{"framing_stop_by_host", "Orvex.Stop", 2,
                                [](IVXA_Solution* s, FrameMetadata*) { s->Stop(); },
                                "[jxv] Exception in Orvex Stop"},
                      ThrowCase{"background_stop_by_host", "Brevane.Stop", 12,
                                [](IVXA_Solution* s, FrameMetadata*) { s->Stop(); },
                                "[jxv] Exception in Brevane Stop"},
                      ThrowCase{"framing_process", "Orvex.Process", 2,
                                [](IVXA_Solution* s, FrameMetadata* meta) {
                                  meta->faceCount = 1;
                                  EXPECT_EQ(s->Process(nullptr, nullptr, meta), 0);
                                },
                                "[jxv] Exception in Orvex Process"},
                      ThrowCase{"background_process", "Brevane.Process", 4,
                                [](IVXA_Solution* s, FrameMetadata* meta) {
                                  EXPECT_EQ(s->Process(nullptr, nullptr, meta), 0);
                                },
                                "[jxv] Exception in Brevane Process"}),
    [](const ::testing::TestParamInfo<ThrowCase>& param) { return std::string(param.param.name); });

// Follows both engines through a failed start, a frame sent while neither runs, and a second
// application that succeeds.
TEST_F(EngineExceptionTest, AnEngineWhoseStartThrewIsStartedAgainByTheNextApplication) {
  Open();
  Solution(kSolutionFraming | kSolutionEffect);
  EngineJournal::SetThrowingCalls({"Orvex.Start", "Brevane.Start"});
  EXPECT_EQ(SetNv12(), 0);
  // Neither counts as started: no mode was handed over, and with neither on
  // the frame goes nowhere.
  EXPECT_THAT(EngineJournal::Texts(), Not(Contains("Brevane.SetBackground(1,0,0)")));
  // Stored now but applied by the SetNv12 further down, so the frame in between still meets the
  // state left by the failed starts.
  Solution(kSolutionEffect);
  EXPECT_THAT(ProcessedBy(), ::testing::IsEmpty());

  EngineJournal::SetThrowingCalls({});
  SetNv12();
  // ProcessedBy has just emptied the journal, so these are the calls of this application alone.
  // Framing is no longer in the setting, so Orvex is absent. The last number of the start call
  // equals 640 * 480 * 3 / 2.
  EXPECT_THAT(EngineJournal::Texts(),
              ::testing::ElementsAre("Brevane.Start(640,480,640,842094158,460800)",
                                     "Brevane.SetBackground(1,0,0)"));
  EXPECT_THAT(ProcessedBy(), ::testing::ElementsAre("Brevane"));
}

TEST_F(EngineExceptionTest, AnEngineWhoseStopThrewCountsAsStoppedAndGetsNoFrames) {
  Open();
  Solution(kSolutionFraming);
  SetNv12();
  EngineJournal::SetThrowingCalls({"Orvex.Stop"});
  Solution(kSolutionEffect);
  // Applying the new value stops Orvex, which throws, and must still go on to start Brevane.
  SetNv12();
  EXPECT_THAT(ProcessedBy(), ::testing::ElementsAre("Brevane"));
  Solution(kSolutionFraming);
  SetNv12();
  // The journal was emptied by ProcessedBy, so this is a new start and not the one from the
  // beginning of the test. An engine still counted as running would not be started again.
  EXPECT_THAT(EngineJournal::Texts("Orvex"), Contains("Orvex.Start(640,480)"));
}

TEST_F(EngineExceptionTest, TheHostsStopReachesTheOtherEngineAfterAThrow) {
  Open();
  Solution(kSolutionFraming | kSolutionEffect);
  SetNv12();
  EngineJournal::SetThrowingCalls({"Orvex.Stop"});
  solution_->Stop();
  // The throw from Orvex must not cut the host's Stop short before Brevane has had its turn.
  EXPECT_THAT(EngineJournal::Texts(), Contains("Brevane.Stop()"));
  // The host's Stop leaves both counted on: the same settings change nothing.
  EngineJournal::SetThrowingCalls({});
  EngineJournal::Reset();
  SetNv12();
  // The exact list matters: a Start here would mean that the host's Stop had changed which engines
  // count as on.
  EXPECT_THAT(EngineJournal::Texts(), ::testing::ElementsAre("Brevane.SetBackground(1,0,0)"));
}

TEST_F(EngineExceptionTest, AThrowingSetBackgroundLeavesTheEngineStarted) {
  Open();
  Solution(kSolutionColor);
  EngineJournal::SetThrowingCalls({"Brevane.SetBackground"});
  SetNv12();
  // The start itself succeeded before the mode was refused, so the engine keeps its place in the
  // frame path.
  EXPECT_THAT(ProcessedBy(), ::testing::ElementsAre("Brevane"));
}

TEST_F(EngineExceptionTest, FramesKeepFlowingAfterAThrowingProcess) {
  Open();
  Solution(kSolutionFraming);
  SetNv12();
  EngineJournal::SetThrowingCalls({"Orvex.Process"});
  // The host gets 0 for each of the three frames although the engine throws on them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ProcessFrame(), 0);
  EngineJournal::SetThrowingCalls({});
  // No SetFormat comes in between, so a throwing Process must not have switched the engine off.
  EXPECT_THAT(ProcessedBy(), ::testing::ElementsAre("Orvex"));
}

// An engine that throws on every frame writes its line once per object, not
// once per frame; what was held back is counted when the object goes.
TEST_F(EngineExceptionTest, AnEngineThrowingOnEveryFrameLogsOneLinePerObject) {
  Open();
  IVXA_Solution* second = library_.Create();
  ASSERT_NE(second, nullptr);
  Solution(kSolutionFraming);
  SetNv12();
  second->SetFormat(640, 480, 640, kVxaFourccNv12);
  EngineJournal::SetThrowingCalls({"Orvex.Process"});
  // Begins after both objects have their format, so lines from setting them up are not meant to be
  // in the total below.
  DebugCapture capture;
  for (int i = 0; i < 100; ++i) {
    ProcessFrame();
    second->Process(&frame_, &frame_, &meta_);
  }
  // The limit is kept per object: 200 throws over two objects give two lines.
  EXPECT_EQ(CountOf(capture.Lines(), ErrorLine("[jxv] Exception in Orvex Process")), 2u);
  // Of this object's 100 throws one was logged and 99 held back, and deletion writes that number.
  // The first object lives until TearDown, so its own count is not in this capture.
  library_.Delete(second);
  EXPECT_THAT(capture.Lines(),
              Contains(ErrorLine("[jxv] Exception in Orvex Process repeated 99 times")));
  // Two first lines and one summary.
  EXPECT_EQ(capture.Lines().size(), 3u);
}

}  // namespace
}  // namespace vxa::testing
