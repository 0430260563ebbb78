// Engines built as MSVC builds them, raising MSVC's C++ exception (0xE06D7363)
// from each call the library makes: the host survives, the call's line is
// logged once, the watcher goes on and the next change reaches the engines.
// Any other fault in an engine is the host's crash, not swallowed.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/engines/MsvcEngineControl.h"
#include "tests/host/SolutionTest.h"
#include "toolkit/system/HostLibrary.h"

namespace vxa::testing {
namespace {

size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
  size_t count = 0;
  for (const std::string& seen : lines) count += seen == line ? 1 : 0;
  return count;
}

// An exception that reaches the host's last handler ends the process at once
// with the exception's code: no debugger, no crash report, and never an exit
// status that reads as a pass.
class CrashesEndTheProcess : public ::testing::Environment {
 public:
  void SetUp() override {
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS* fault) -> LONG {
      TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
      return EXCEPTION_EXECUTE_HANDLER;
    });
  }
};
::testing::Environment* const kCrashesEndTheProcess =
    ::testing::AddGlobalTestEnvironment(new CrashesEndTheProcess);

// The control functions of one engine library in the case folder; holding
// the library keeps its state across the objects a test makes.
class MsvcEngineLibrary {
 public:
  MsvcEngineLibrary(const std::string& libraryPath, const char* baseName) {
    const std::string folder = std::filesystem::u8path(libraryPath).parent_path().u8string();
    std::string error;
    if (!module_.Open(tools::LibraryPathIn(folder, baseName), &error)) return;
    misbehave_ = module_.Find<MsvcEngineMisbehave>(kMsvcEngineMisbehave);
    callCount_ = module_.Find<MsvcEngineCallCount>(kMsvcEngineCallCount);
    objectsDestroyed_ = module_.Find<MsvcEngineObjectsDestroyed>(kMsvcEngineObjectsDestroyed);
  }
  [[nodiscard]] bool Loaded() const { return misbehave_ && callCount_ && objectsDestroyed_; }
  void Misbehave(uint32_t raising, uint32_t faulting = 0) { misbehave_(raising, faulting); }
  [[nodiscard]] uint32_t Calls(uint32_t call) const { return callCount_(call); }
  [[nodiscard]] uint32_t ObjectsDestroyed() const { return objectsDestroyed_(); }

 private:
  tools::HostLibrary module_;
  MsvcEngineMisbehave misbehave_ = nullptr;
  MsvcEngineCallCount callCount_ = nullptr;
  MsvcEngineObjectsDestroyed objectsDestroyed_ = nullptr;
};

class MsvcEngineTest : public SolutionTest {
 protected:
  void SetUp() override {
    SolutionTest::SetUp();
    ASSERT_TRUE(orvex_.Loaded() && brevane_.Loaded());
  }
  void TearDown() override {
    orvex_.Misbehave(0);
    brevane_.Misbehave(0);
    solution_.reset();
    SolutionTest::TearDown();
  }
  void Solution(uint32_t bits) { WriteDwordValue(kSettingsKeyPath, kSolutionValue, bits); }
  // Every call either engine has had.
  [[nodiscard]] uint32_t AllCalls() const {
    uint32_t total = 0;
    for (uint32_t call = kMsvcCreate; call <= kMsvcSetBackground; call <<= 1)
      total += orvex_.Calls(call) + brevane_.Calls(call);
    return total;
  }
  MsvcEngineLibrary& Engine(const std::string& name) { return name == "Orvex" ? orvex_ : brevane_; }

  SolutionLibrary library_{{"msvc_engines", EngineVariant::kMsvc, EngineVariant::kMsvc}};
  MsvcEngineLibrary orvex_{library_.LibraryPath(), "Orvex"};
  MsvcEngineLibrary brevane_{library_.LibraryPath(), "Brevane"};
  tools::UniqueSolution solution_;
  FrameMetadata meta_{};
  uint8_t frame_[640 * 480 * 2] = {};
};

// How the raising call is reached: a settings change (on the watcher's
// thread), the host's Stop, or a frame.
enum class Provoke { kSettings, kHostStop, kFrame };

struct RaiseCase {
  const char* name;
  const char* engine;
  uint32_t call;
  uint32_t solutionBefore;  // Applied by the first SetFormat.
  Provoke provoke;
  uint32_t solutionProvoking;  // For Provoke::kSettings.
  const char* line;
  uint32_t solutionAfter;  // A change that makes the watcher call an engine.
};

class MsvcEngineRaiseTest : public MsvcEngineTest, public ::testing::WithParamInterface<RaiseCase> {
 protected:
  void Provoke(const RaiseCase& c) {
    if (c.provoke == Provoke::kSettings) {
      Solution(c.solutionProvoking);
    } else if (c.provoke == Provoke::kHostStop) {
      solution_->Stop();
    } else {
      meta_ = FrameMetadata{};
      meta_.faceCount = 1;
      EXPECT_EQ(solution_->Process(frame_, frame_, &meta_), 0);
    }
  }
};

TEST_P(MsvcEngineRaiseTest, IsStoppedLoggedOnceAndTheWatcherGoesOn) {
  const RaiseCase& c = GetParam();
  MsvcEngineLibrary& engine = Engine(c.engine);
  Solution(c.solutionBefore);
  solution_ = library_.MakeSolution();
  ASSERT_TRUE(solution_);
  ASSERT_EQ(solution_->SetFormat(640, 480, 640, kVxaFourccNv12), 0);
  const uint32_t destroyedBefore = engine.ObjectsDestroyed();
  const uint32_t callsBefore = engine.Calls(c.call);

  DebugCapture capture;
  engine.Misbehave(c.call);
  Provoke(c);
  ASSERT_TRUE(WaitForLine(capture, ErrorLine(c.line)));
  EXPECT_EQ(engine.Calls(c.call), callsBefore + 1);
  engine.Misbehave(0);

  const uint32_t callsAfterRaise = AllCalls();
  Solution(c.solutionAfter);
  EXPECT_TRUE(WaitUntil([&] { return AllCalls() > callsAfterRaise; }));
  EXPECT_EQ(CountOf(capture.Lines(), ErrorLine(c.line)), 1u);
  EXPECT_EQ(engine.ObjectsDestroyed(), destroyedBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, MsvcEngineRaiseTest,
    ::testing::Values(
        RaiseCase{"orvex_start", "Orvex", kMsvcStart, kSolutionOff, Provoke::kSettings,
                  kSolutionFraming, "[jxv] Exception in Orvex Start", kSolutionEffect},
        RaiseCase{"orvex_stop", "Orvex", kMsvcStop, kSolutionFraming, Provoke::kSettings,
                  kSolutionOff, "[jxv] Exception in Orvex Stop", kSolutionEffect},
        RaiseCase{"orvex_stop_by_host", "Orvex", kMsvcStop, kSolutionFraming, Provoke::kHostStop, 0,
                  "[jxv] Exception in Orvex Stop", kSolutionEffect},
        RaiseCase{"orvex_process", "Orvex", kMsvcProcess, kSolutionFraming, Provoke::kFrame, 0,
                  "[jxv] Exception in Orvex Process", kSolutionEffect},
        RaiseCase{"brevane_start", "Brevane", kMsvcStart, kSolutionOff, Provoke::kSettings,
                  kSolutionEffect, "[jxv] Exception in Brevane Start", kSolutionFraming},
        RaiseCase{"brevane_stop", "Brevane", kMsvcStop, kSolutionEffect, Provoke::kSettings,
                  kSolutionOff, "[jxv] Exception in Brevane Stop", kSolutionFraming},
        RaiseCase{"brevane_process", "Brevane", kMsvcProcess, kSolutionEffect, Provoke::kFrame, 0,
                  "[jxv] Exception in Brevane Process", kSolutionFraming},
        RaiseCase{"brevane_set_background", "Brevane", kMsvcSetBackground, kSolutionEffect,
                  Provoke::kSettings, kSolutionColor, "[jxv] Exception in Brevane SetBackground",
                  kSolutionFraming}),
    [](const ::testing::TestParamInfo<RaiseCase>& param) { return std::string(param.param.name); });

struct EntryCase {
  const char* name;
  const char* engine;
  const char* other;
  uint32_t call;
  const char* line;
};

class MsvcEngineEntryTest : public MsvcEngineTest,
                            public ::testing::WithParamInterface<EntryCase> {};

// A raising create fails the creation, the other engine is given back, and
// the next creation works; a raising destroy still lets deletion finish.
TEST_P(MsvcEngineEntryTest, IsStoppedAndLoggedOnce) {
  const EntryCase& c = GetParam();
  MsvcEngineLibrary& engine = Engine(c.engine);
  MsvcEngineLibrary& other = Engine(c.other);
  const uint32_t destroyedBefore = engine.ObjectsDestroyed();
  const uint32_t otherDestroysBefore = other.Calls(kMsvcDestroy);
  DebugCapture capture;
  engine.Misbehave(c.call);
  if (c.call == kMsvcCreate) {
    EXPECT_EQ(library_.Create(), nullptr);
    engine.Misbehave(0);
    solution_ = library_.MakeSolution();
    EXPECT_TRUE(solution_);
  } else {
    library_.Delete(library_.Create());
  }
  EXPECT_EQ(CountOf(capture.Lines(), ErrorLine(c.line)), 1u);
  EXPECT_EQ(engine.ObjectsDestroyed(), destroyedBefore + 1);
  // Orvex is made first: a raising Brevane create gives it back.
  const bool otherGivenBack = c.call == kMsvcDestroy || std::string(c.engine) == "Brevane";
  EXPECT_EQ(other.Calls(kMsvcDestroy), otherDestroysBefore + (otherGivenBack ? 1u : 0u));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MsvcEngineEntryTest,
    ::testing::Values(EntryCase{"orvex_create", "Orvex", "Brevane", kMsvcCreate,
                                "[jxv] Error in qelOrvex_initialize"},
                      EntryCase{"brevane_create", "Brevane", "Orvex", kMsvcCreate,
                                "[jxv] Error in qelBrevaneWrapper_initialize"},
                      EntryCase{"orvex_destroy", "Orvex", "Brevane", kMsvcDestroy,
                                "[jxv] Error in qelOrvex_destroy"},
                      EntryCase{"brevane_destroy", "Brevane", "Orvex", kMsvcDestroy,
                                "[jxv] Error in qelBrevaneWrapper_destroy"}),
    [](const ::testing::TestParamInfo<EntryCase>& param) { return std::string(param.param.name); });

// The barrier stops C++ exceptions only: an engine's access violation ends
// the host's process as it would without the library in between. The dying
// process lays out a case folder of its own: this one's engines stay loaded.
TEST(MsvcEngineFaultTest, AnAccessViolationInAnEngineIsNotSwallowed) {
  constexpr int kAccessViolation = static_cast<int>(0xC0000005);
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  EXPECT_EXIT(
      {
        SolutionLibrary library({"msvc_engines_fault", EngineVariant::kMsvc, EngineVariant::kMsvc});
        MsvcEngineLibrary orvex(library.LibraryPath(), "Orvex");
        IVXA_Solution* solution = library.Create();
        if (!orvex.Loaded() || solution == nullptr) std::exit(2);
        orvex.Misbehave(0, kMsvcStart);
        solution->SetFormat(640, 480, 640, kVxaFourccNv12);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kAccessViolation), "");
  DeleteKeyTree(kSettingsKeyPath);
}

}  // namespace
}  // namespace vxa::testing
