// Settings latency (benchmarks/LatencyRun.h) as Google Benchmark counters.
#include <benchmark/benchmark.h>

#include <exception>

#include "benchmarks/LatencyRun.h"

namespace vxa::bench {
namespace {

void BM_SettingsLatency(benchmark::State& bench) {
  for (auto _ : bench) {
    LatencyFigures figures;
    try {
      figures = RunSettingsLatency(static_cast<int>(bench.range(0)));
    } catch (const std::exception& failure) {
      // The exception is reported as this benchmark's error, and the return keeps default figures
      // from going out as counters.
      bench.SkipWithError(failure.what());
      return;
    }
    bench.counters["changes"] = static_cast<double>(figures.changes);
    bench.counters["missed"] = figures.missed;
    bench.counters["median_ms"] = figures.medianMs;
    bench.counters["p99_ms"] = figures.p99Ms;
    bench.counters["settle_ms"] = kSettleMilliseconds;
    // The settle time is subtracted to show only the delay above it; the raw median and p99 stay
    // in their own counters.
    bench.counters["median_beyond_settle_ms"] = figures.medianMs - kSettleMilliseconds;
    bench.counters["p99_beyond_settle_ms"] = figures.p99Ms - kSettleMilliseconds;
    bench.counters["min_ms"] = figures.minMs;
  }
}
// One call already gives a median and p99, and a second iteration would overwrite the counters,
// not add to them.
BENCHMARK(BM_SettingsLatency)
    ->Arg(100)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vxa::bench
