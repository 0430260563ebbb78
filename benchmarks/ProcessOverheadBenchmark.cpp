// Process through the exported object beside the direct call of the engine
// slot it reaches, for every feature state, in one run: the difference is
// the library's cost per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "benchmarks/OverheadRig.h"

namespace vxa::bench {
namespace {

const SolutionFolder& OverheadFolder() {
  static const SolutionFolder folder("overhead");
  return folder;
}

void BM_Process(benchmark::State& bench, const OverheadCase* which, bool throughLibrary) {
  OverheadRig rig(OverheadFolder(), *which);
  if (throughLibrary) {
    for (auto _ : bench) {
      rig.ThroughLibrary();
      benchmark::ClobberMemory();
    }
  } else {
    for (auto _ : bench) {
      rig.DirectCall();
      benchmark::ClobberMemory();
    }
  }
}

// Library and direct side by side for each case, so both see the same
// machine state.
const bool kRegistered = [] {
  for (const OverheadCase& which : kOverheadCases) {
    benchmark::RegisterBenchmark((std::string("BM_Process/library/") + which.name).c_str(),
                                 BM_Process, &which, true);
    benchmark::RegisterBenchmark((std::string("BM_Process/direct/") + which.name).c_str(),
                                 BM_Process, &which, false);
  }
  return true;
}();

}  // namespace
}  // namespace vxa::bench
