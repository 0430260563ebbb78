#ifndef VXA_BENCHMARKS_SCALERUN_H_
#define VXA_BENCHMARKS_SCALERUN_H_

// Many objects at once, as a host with many video streams has them: what
// each costs in threads, handles and memory as the system counts them (so
// thread stacks and the settings store's own resources are in), how long one
// change takes to reach all of them, and the CPU their idle watchers use.
// The Google Benchmark suite and the plain loop for Wine both report this.
//
//   const ScaleFigures figures = RunScale(64);
//   std::printf("%.2f threads each\n", figures.PerObject(&tools::ResourceCount::threads));

#include <cstddef>

#include "toolkit/system/ProcessResources.h"

namespace vxa::bench {

struct ScaleFigures {
  size_t objects = 0;  // Made; fewer than asked when creation failed.
  tools::ResourceCount heldBefore;
  tools::ResourceCount heldAfter;
  tools::MemoryUse memoryBefore;
  tools::MemoryUse memoryAfter;
  size_t reached = 0;              // Objects the last of five changes reached.
  double changeToAllMedianMs = 0;  // From the write to the last engine, median of five.
  double idleCpuMs = 0;            // Over 10 s with nothing changing.

  // What one object added to a figure.
  [[nodiscard]] double PerObject(size_t tools::ResourceCount::*figure) const;
  [[nodiscard]] double PerObject(double tools::MemoryUse::*figure) const;
};

// Makes |objects| objects with a format and background colour on, times
// five colour changes, lets them idle 10 seconds and deletes them.
ScaleFigures RunScale(size_t objects);

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_SCALERUN_H_
