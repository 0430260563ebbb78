// The per-frame overhead as a plain timing loop, for builds without Google
// Benchmark (the Windows build, run under Wine) and natively for a
// like-for-like comparison. Library and direct calls alternate in rounds so
// both see the same machine state; the figures are medians over the rounds.
//
//   overhead_loop [rounds] [calls per round]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ratio>
#include <vector>

#include "benchmarks/OverheadRig.h"
#include "benchmarks/TimingLoop.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  const long calls = argc > 2 ? std::atol(argv[2]) : 1000000;
  try {
    const vxa::bench::SolutionFolder folder("overhead-loop");
    std::printf("%-12s %12s %12s %12s %8s\n", "case", "library ns", "direct ns", "overhead ns",
                "ratio");
    for (const vxa::bench::OverheadCase& which : vxa::bench::kOverheadCases) {
      vxa::bench::OverheadRig rig(folder, which);
      std::vector<double> library;
      std::vector<double> direct;
      for (int round = 0; round < rounds; ++round) {
        library.push_back(vxa::bench::TimePerCall<std::nano>([&] { rig.ThroughLibrary(); }, calls));
        direct.push_back(vxa::bench::TimePerCall<std::nano>([&] { rig.DirectCall(); }, calls));
      }
      const double libraryNs = vxa::bench::Median(library);
      const double directNs = vxa::bench::Median(direct);
      std::printf("%-12s %12.2f %12.2f %12.2f %8.2f\n", which.name, libraryNs, directNs,
                  libraryNs - directNs, libraryNs / directNs);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "overhead_loop: %s\n", failure.what());
    return 1;
  }
  return 0;
}
