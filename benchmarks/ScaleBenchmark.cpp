// Many objects at once (benchmarks/ScaleRun.h) as Google Benchmark counters.
#include <benchmark/benchmark.h>

#include "benchmarks/ScaleRun.h"

namespace vxa::bench {
namespace {

using tools::MemoryUse;
using tools::ResourceCount;

// RunScale does its own repeats and waits, so the figures go out as counters and the time Google
// Benchmark prints covers the whole run.
void BM_Scale(benchmark::State& bench) {
  for (auto _ : bench) {
    const ScaleFigures figures = RunScale(static_cast<size_t>(bench.range(0)));
    bench.counters["objects"] = static_cast<double>(figures.objects);
    // The member pointer's type picks the PerObject overload: double for MemoryUse, size_t for
    // ResourceCount.
    bench.counters["rss_KiB_per_object"] = figures.PerObject(&MemoryUse::residentKiB);
    bench.counters["private_KiB_per_object"] = figures.PerObject(&MemoryUse::privateKiB);
    bench.counters["virtual_KiB_per_object"] = figures.PerObject(&MemoryUse::virtualKiB);
    bench.counters["threads_per_object"] = figures.PerObject(&ResourceCount::threads);
    bench.counters["fds_per_object"] = figures.PerObject(&ResourceCount::handles);
    bench.counters["reached"] = static_cast<double>(figures.reached);
    bench.counters["change_to_all_ms_median"] = figures.changeToAllMedianMs;
    bench.counters["idle_cpu_ms_10s"] = figures.idleCpuMs;
  }
}
// Fixed at one iteration because each RunScale sleeps at least 11 s: five pauses of 200 ms and 10
// s idle.
BENCHMARK(BM_Scale)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->Repetitions(1)->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace vxa::bench
