// Heap allocations per Process, counted across the whole process (the
// library and the engines included) in every feature state.
#include <benchmark/benchmark.h>

#include <string>

#include "benchmarks/OverheadRig.h"
#include "toolkit/system/AllocationCounter.h"

namespace vxa::bench {
namespace {

const SolutionFolder& AllocationFolder() {
  static const SolutionFolder folder("allocations");
  return folder;
}

void BM_AllocationsPerProcess(benchmark::State& bench, const OverheadCase* which) {
  OverheadRig rig(AllocationFolder(), *which);
  const uint64_t before = vxaBenchAllocationCount();
  for (auto _ : bench) {
    rig.ThroughLibrary();
    benchmark::ClobberMemory();
  }
  const uint64_t allocations = vxaBenchAllocationCount() - before;
  bench.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(bench.iterations()));
}

// Shows the counter sees allocations made inside a loaded library: a string
// of 64 characters is two (the object and its buffer).
void BM_AllocationCounterControl(benchmark::State& bench) {
  const uint64_t before = vxaBenchAllocationCount();
  for (auto _ : bench) {
    auto* made = new std::string(64, 'x');  // The library's operator new.
    benchmark::DoNotOptimize(made);
    delete made;
  }
  bench.counters["allocs_per_round"] =
      benchmark::Counter(static_cast<double>(vxaBenchAllocationCount() - before) /
                         static_cast<double>(bench.iterations()));
}
BENCHMARK(BM_AllocationCounterControl);

const bool kRegistered = [] {
  for (const OverheadCase& which : kOverheadCases) {
    benchmark::RegisterBenchmark((std::string("BM_AllocationsPerProcess/") + which.name).c_str(),
                                 BM_AllocationsPerProcess, &which);
  }
  return true;
}();

}  // namespace
}  // namespace vxa::bench
