// From writing "Color" to the background engine's SetBackground, over many
// changes one after another. The watcher lets every change settle for
// 100 ms before reading it, so the figures are shown with and without that.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "benchmarks/ColorWatch.h"

namespace vxa::bench {
namespace {

constexpr double kSettleMilliseconds = 100.0;

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

void BM_SettingsLatency(benchmark::State& bench) {
  const int changes = static_cast<int>(bench.range(0));
  const SolutionFolder folder("latency");
  ColorWatch watch(folder);
  WriteSolutionBits(kSolutionColor);
  WriteColor(0x00FF0000);
  IVXA_Solution* solution = folder.Create();
  solution->SetFormat(640, 480, 640, kVxaFourccNv12);

  std::vector<double> latencies;
  int missed = 0;
  for (auto _ : bench) {
    for (int change = 1; change <= changes; ++change) {
      double latency = 0;
      if (watch.TimeChange(static_cast<uint32_t>(change), 1, std::chrono::seconds(5), &latency) !=
          1) {
        ++missed;
        continue;
      }
      latencies.push_back(latency);
      // Lets any trailing notification of this write run its course, so
      // each change is seen on its own.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  }
  folder.Delete(solution);
  if (latencies.empty()) {
    bench.SkipWithError("no change reached the engine");
    return;
  }
  const double median = Percentile(latencies, 0.5);
  const double p99 = Percentile(latencies, 0.99);
  bench.counters["changes"] = static_cast<double>(latencies.size());
  bench.counters["missed"] = missed;
  bench.counters["median_ms"] = median;
  bench.counters["p99_ms"] = p99;
  bench.counters["settle_ms"] = kSettleMilliseconds;
  bench.counters["median_beyond_settle_ms"] = median - kSettleMilliseconds;
  bench.counters["p99_beyond_settle_ms"] = p99 - kSettleMilliseconds;
  bench.counters["min_ms"] = Percentile(latencies, 0.0);
}
BENCHMARK(BM_SettingsLatency)
    ->Arg(100)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vxa::bench
