// The per-frame overhead as a plain timing loop, for builds without Google
// Benchmark (the Windows build, run under Wine) and natively for a
// like-for-like comparison. Library and direct calls alternate in rounds so
// both see the same machine state; the figures are medians over the rounds.
//
//   overhead_loop [rounds] [calls per round]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "benchmarks/OverheadRig.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Call>
double NanosecondsPerCall(Call call, long calls) {
  const Clock::time_point start = Clock::now();
  for (long i = 0; i < calls; ++i) call();
  const Clock::duration spent = Clock::now() - start;
  return std::chrono::duration<double, std::nano>(spent).count() / static_cast<double>(calls);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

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
        library.push_back(NanosecondsPerCall([&] { rig.ThroughLibrary(); }, calls));
        direct.push_back(NanosecondsPerCall([&] { rig.DirectCall(); }, calls));
      }
      const double libraryNs = Median(library);
      const double directNs = Median(direct);
      std::printf("%-12s %12.2f %12.2f %12.2f %8.2f\n", which.name, libraryNs, directNs,
                  libraryNs - directNs, libraryNs / directNs);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "overhead_loop: %s\n", failure.what());
    return 1;
  }
  return 0;
}
