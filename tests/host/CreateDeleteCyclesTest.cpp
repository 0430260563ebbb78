// Many objects made and deleted while the settings keep changing: each cycle
// must give back everything it took. Natively LeakSanitizer (asan preset)
// checks the memory at exit; on Windows the process's handle count and
// private memory must come back to where they were.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/SolutionTest.h"
#include "toolkit/system/HostLibrary.h"
#include "toolkit/system/ProcessResources.h"

namespace vxa::testing {
namespace {

struct ProcessFigures {
  size_t handles = 0;
  double privateKiB = 0;
};

ProcessFigures Measure() {
#if defined(_WIN32)
  return {tools::CountResources().handles, tools::MeasureMemory().privateKiB};
#else
  return {tools::CountResources().handles, 0};  // Memory is LeakSanitizer's to check, at exit.
#endif
}

void PrintFigures(const char* what, const ProcessFigures& before, const ProcessFigures& after) {
  std::printf("%s: handles %zu -> %zu, private KiB %.0f -> %.0f\n", what, before.handles,
              after.handles, before.privateKiB, after.privateKiB);
}

// A cycle that kept one handle, or a kilobyte, would show a thousand times
// over; the allocator's small drift does not.
constexpr size_t kHandleSlack = 8;
constexpr double kMemorySlackKiB = 1024;

class CreateDeleteCyclesTest : public SolutionTest, public ::testing::WithParamInterface<bool> {
 protected:
  [[nodiscard]] bool WithEngines() const { return GetParam(); }

  // One host session: a format, a few frames, a stop, then deletion.
  void Cycle() {
    IVXA_Solution* solution = library_.Create();
    ASSERT_NE(solution, nullptr);
    solution->SetFormat(640, 480, 640, kVxaFourccNv12);
    FrameMetadata meta{};
    for (int frame = 0; frame < 3; ++frame) {
      meta.faceCount = 1;
      meta.faces[0] = {1 << 29, 1 << 29, 1 << 30, 1 << 30, 0};
      solution->Process(frame_, frame_, &meta);
    }
    solution->Stop();
    library_.Delete(solution);
  }

  // Whether loading and freeing an engine library alone gives its memory
  // back; the library cannot do better than the engines it loads.
  bool EngineLoadsGiveMemoryBack() {
    const std::string path = tools::LibraryPathIn(
        CasesRoot() + "/cycles_" + (WithEngines() ? "engines" : "none"), "Orvex");
    auto loadAndFree = [&] {
      tools::HostLibrary engine;
      std::string error;
      return engine.Open(path, &error);
    };
    if (!loadAndFree()) return false;
    const ProcessFigures before = Measure();
    for (int i = 0; i < 200; ++i) loadAndFree();
    const ProcessFigures after = Measure();
    PrintFigures("engine library loaded alone 200 times", before, after);
    return after.privateKiB <= before.privateKiB + kMemorySlackKiB / 5;
  }

  SolutionLibrary library_{{std::string("cycles_") + (GetParam() ? "engines" : "none"),
                            GetParam() ? EngineVariant::kFull : EngineVariant::kMissing,
                            GetParam() ? EngineVariant::kFull : EngineVariant::kMissing}};
  char frame_[16] = {};
};

TEST_P(CreateDeleteCyclesTest, AThousandCyclesWithChangingSettingsGiveEverythingBack) {
  EngineJournal::SetRecording(false);
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    const uint32_t values[] = {kSolutionFraming,
                               kSolutionEffect,
                               kSolutionColor,
                               kSolutionImage,
                               kSolutionFraming | kSolutionEffect,
                               kSolutionOff};
    for (uint32_t i = 0; writing.load(); ++i) {
      WriteDwordValue(kSettingsKeyPath, kSolutionValue, values[i % 6]);
      WriteDwordValue(kBackgroundKeyPath, kColorValue, i);
      WriteStringValue(kBackgroundKeyPath, kImagePathValue,
                       u"C:\\bg\\" + std::u16string(i % 40, u'x'), true);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  // The first cycles fill caches that stay: the loader's, the runtime's.
  for (int i = 0; i < 20; ++i) Cycle();
  const ProcessFigures before = Measure();
  for (int i = 0; i < 1000 && !HasFatalFailure(); ++i) Cycle();
  const ProcessFigures after = Measure();
  writing = false;
  writer.join();
  PrintFigures("1000 cycles", before, after);

  ASSERT_NE(before.handles, 0u);
#if defined(_WIN32)
  ASSERT_NE(before.privateKiB, 0);
#endif
  EXPECT_LE(after.handles, before.handles + kHandleSlack);
  if (WithEngines() && !EngineLoadsGiveMemoryBack()) {
    GTEST_SKIP() << "the engine libraries keep memory on every load of their own; "
                    "the memory check runs once they give it back";
  }
  EXPECT_LE(after.privateKiB, before.privateKiB + kMemorySlackKiB);
}

INSTANTIATE_TEST_SUITE_P(Engines, CreateDeleteCyclesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "with_engines" : "without_engines");
                         });

}  // namespace
}  // namespace vxa::testing
