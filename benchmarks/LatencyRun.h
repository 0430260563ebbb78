#ifndef VXA_BENCHMARKS_LATENCYRUN_H_
#define VXA_BENCHMARKS_LATENCYRUN_H_

// From writing "Color" to the background engine's SetBackground, over many
// changes one after another, with one object in background colour mode. The
// watcher lets every change settle for kSettleMilliseconds before reading
// it, so the figures are shown with and without that. The Google Benchmark
// suite and the plain loop for Wine both report this.
//
//   const LatencyFigures figures = RunSettingsLatency(100);
//   std::printf("median %.2f ms\n", figures.medianMs);

#include <cstddef>

namespace vxa::bench {

constexpr double kSettleMilliseconds = 100.0;

struct LatencyFigures {
  size_t changes = 0;  // That reached the engine within 5 s.
  int missed = 0;
  double medianMs = 0;
  double p99Ms = 0;
  double minMs = 0;
};

// Throws std::runtime_error when no change reached the engine.
LatencyFigures RunSettingsLatency(int changes);

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_LATENCYRUN_H_
