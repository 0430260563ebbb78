// ApplySettings as the watcher runs it after a change notification: with
// the settings unchanged (the common case: nothing to start or stop) and
// with background image mode on, which also reads the image path and hands
// it to the engine again.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSolution.h"
#include "settings/ApplySettings.h"
#include "toolkit/solution/IdleEngines.h"

namespace vxa::bench {
namespace {

void BM_ApplySettings(benchmark::State& bench, uint32_t solutionBits) {
  tools::IdleFramingEngine framing;
  tools::IdleBackgroundEngine background;
  SolutionState state;
  state.framingEngine = &framing;
  state.backgroundEngine = &background;
  state.format.width = 640;
  state.format.height = 480;
  state.format.stride = 640;
  state.format.fourcc = kVxaFourccNv12;
  WriteSolutionBits(solutionBits);
  WriteImagePath(u"C:\\Users\\Public\\Pictures\\background.jpg");
  // Starts what the settings ask for; later rounds change nothing.
  ApplySettings(state, ReadSettingsSnapshot());
  for (auto _ : bench) {
    ApplySettings(state, ReadSettingsSnapshot());
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_ApplySettings, unchanged_framing_on, kSolutionFraming);
BENCHMARK_CAPTURE(BM_ApplySettings, image_mode, kSolutionImage);

}  // namespace
}  // namespace vxa::bench
