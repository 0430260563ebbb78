/*
 * Keeps many objects alive together and measures them in sequence: resources and memory around
 * their creation, the time for a colour change to reach them all, then CPU time while idle. The
 * second resource reading comes before the first timed change, so it leaves out anything those
 * changes add. The objects stay in the vector until the idle reading is done.
 */
#include "benchmarks/ScaleRun.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "benchmarks/ColorWatch.h"

namespace vxa::bench {

double ScaleFigures::PerObject(size_t tools::ResourceCount::*figure) const {
  // Converting before subtracting keeps a falling count from wrapping size_t. For example, 10
  // before and 138 after with 64 objects gives 2.0. Needs at least one object.
  return (static_cast<double>(heldAfter.*figure) - static_cast<double>(heldBefore.*figure)) /
         static_cast<double>(objects);
}

double ScaleFigures::PerObject(double tools::MemoryUse::*figure) const {
  return (memoryAfter.*figure - memoryBefore.*figure) / static_cast<double>(objects);
}

ScaleFigures RunScale(size_t objects) {
  const SolutionFolder folder("scale-" + std::to_string(objects));
  ColorWatch watch(folder);
  WriteSolutionBits(kSolutionColor);
  WriteColor(0x00FF0000);

  ScaleFigures figures;
  figures.heldBefore = tools::CountResources();
  figures.memoryBefore = tools::MeasureMemory();
  std::vector<tools::UniqueSolution> solutions;
  solutions.reserve(objects);
  for (size_t i = 0; i < objects; ++i) {
    tools::UniqueSolution solution = folder.MakeSolution();
    // A failed creation ends the loop, and later steps use the number actually made.
    if (!solution) break;
    solution->SetFormat(640, 480, 640, kVxaFourccNv12);
    solutions.push_back(std::move(solution));
  }
  figures.heldAfter = tools::CountResources();
  figures.memoryAfter = tools::MeasureMemory();
  figures.objects = solutions.size();

  // One change, every object: the time until the last engine has it.
  std::vector<double> spreads;
  for (uint32_t change = 1; change <= 5; ++change) {
    double spread = 0;
    figures.reached = watch.TimeChange(change, solutions.size(), std::chrono::seconds(10), &spread);
    spreads.push_back(spread);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::sort(spreads.begin(), spreads.end());
  // With five sorted values this is index 2, the middle one.
  figures.changeToAllMedianMs = spreads[spreads.size() / 2];

  // Idle: nothing changes and no frames come, so the watchers only wait.
  const double cpuBefore = tools::CpuMilliseconds();
  std::this_thread::sleep_for(std::chrono::seconds(10));
  figures.idleCpuMs = tools::CpuMilliseconds() - cpuBefore;

  solutions.clear();
  return figures;
}

}  // namespace vxa::bench
