// Many objects at once (benchmarks/ScaleRun.h) for builds without Google
// Benchmark: the Windows build, run under Wine.
//
//   scale_loop [objects ...]   (default: 16 64 256)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "benchmarks/ScaleRun.h"

int main(int argc, char** argv) {
  using vxa::tools::MemoryUse;
  using vxa::tools::ResourceCount;
  std::vector<size_t> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(static_cast<size_t>(std::atoi(argv[i])));
  if (counts.empty()) counts = {16, 64, 256};
  // A run that throws ends the loop: rows already printed stay, the reason goes to stderr and the
  // exit code is 1.
  try {
    std::printf("%8s %10s %10s %12s %12s %9s %14s %12s\n", "objects", "handles/o", "threads/o",
                "privKiB/o", "wsetKiB/o", "reached", "change-all ms", "idle cpu ms");
    // Flushed by hand, since output to a pipe or file is usually held in a buffer and a run takes
    // over 11 s.
    std::fflush(stdout);
    for (size_t objects : counts) {
      // Each run takes its own snapshots before making objects, so PerObject leaves out what the
      // process already held from earlier runs.
      const vxa::bench::ScaleFigures figures = vxa::bench::RunScale(objects);
      std::printf(
          "%8zu %10.2f %10.2f %12.1f %12.1f %9zu %14.1f %12.2f\n", figures.objects,
          figures.PerObject(&ResourceCount::handles), figures.PerObject(&ResourceCount::threads),
          figures.PerObject(&MemoryUse::privateKiB), figures.PerObject(&MemoryUse::residentKiB),
          figures.reached, figures.changeToAllMedianMs, figures.idleCpuMs);
      std::fflush(stdout);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "scale_loop: %s\n", failure.what());
    return 1;
  }
  return 0;
}
