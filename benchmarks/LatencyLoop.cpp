// Settings latency (benchmarks/LatencyRun.h) for builds without Google
// Benchmark: the Windows build, run under Wine.
//
//   latency_loop [changes]
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "benchmarks/LatencyRun.h"

int main(int argc, char** argv) {
  using vxa::bench::kSettleMilliseconds;
  // Text that is not a number gives 0, so no change is made and the run ends in the exception
  // handled below.
  const int changes = argc > 1 ? std::atoi(argv[1]) : 100;
  try {
    const vxa::bench::LatencyFigures figures = vxa::bench::RunSettingsLatency(changes);
    std::printf("changes %zu, missed %d\n", figures.changes, figures.missed);
    // A median of 103.25 prints as "103.25 ms (settle 100 + 3.25)"; the minimum is shown with the
    // settle time included.
    std::printf("median %.2f ms (settle 100 + %.2f), p99 %.2f ms (settle 100 + %.2f), min %.2f\n",
                figures.medianMs, figures.medianMs - kSettleMilliseconds, figures.p99Ms,
                figures.p99Ms - kSettleMilliseconds, figures.minMs);
  } catch (const std::exception& failure) {
    // Goes to stderr, which leaves only figures on stdout.
    std::fprintf(stderr, "latency_loop: %s\n", failure.what());
    return 1;
  }
  return 0;
}
