// ApplySettings as the watcher runs it after a change notification: with
// the settings unchanged (the common case: nothing to start or stop) and
// with background image mode on, which also reads the image path and hands
// it to the engine again.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSolution.h"
#include "settings/ApplySettings.h"

namespace vxa::bench {
namespace {

class IdleFramingEngine final : public FramingEngine {
 public:
  void Reserved0() override {}
  int32_t Start(uint32_t, uint32_t) override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Process(PixelRect*, void*, void*, uint32_t, PixelRect*) override { return 0; }
};

class IdleBackgroundEngine final : public BackgroundEngine {
 public:
  void Reserved0() override {}
  int32_t Start(uint32_t, uint32_t, uint32_t, uint32_t, uint64_t) override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Process(void*, void*, FrameMetadata*) override { return 0; }
  void Reserved4() override {}
  int32_t SetBackground(uint32_t, const void*, uint32_t) override { return 0; }
};

void BM_ApplySettings(benchmark::State& bench, uint32_t solutionBits) {
  IdleFramingEngine framing;
  IdleBackgroundEngine background;
  SolutionState state;
  state.framingEngine = &framing;
  state.backgroundEngine = &background;
  state.format.width = 640;
  state.format.height = 480;
  state.format.stride = 640;
  state.format.fourcc = kVxaFourccNv12;
  WriteSolutionBits(solutionBits);
  WriteImagePath(u"C:\\Users\\Public\\Pictures\\background.jpg");
  ApplySettings(state);  // Starts what the settings ask for; later rounds change nothing.
  for (auto _ : bench) {
    ApplySettings(state);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_ApplySettings, unchanged_framing_on, kSolutionFraming);
BENCHMARK_CAPTURE(BM_ApplySettings, image_mode, kSolutionImage);

}  // namespace
}  // namespace vxa::bench
