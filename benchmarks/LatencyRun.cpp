/*
 * Times colour changes one by one on a single object and reduces the delays to a median, a 99th
 * percentile and a minimum. The settings are written before the object is made, so the colour mode
 * is already on when SetFormat runs. A change not seen within five seconds only raises the missed
 * count and leaves the figures untouched.
 */
#include "benchmarks/LatencyRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "benchmarks/ColorWatch.h"

namespace vxa::bench {
namespace {

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  // Nearest rank, no interpolation: with 100 values, 0.99 * 99 = 98.01 gives index 98, the second
  // largest. Empty input would wrap size() - 1, so RunSettingsLatency checks for it first.
  const auto index =
      static_cast<size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
  return values[index];
}

}  // namespace

LatencyFigures RunSettingsLatency(int changes) {
  const SolutionFolder folder("latency");
  ColorWatch watch(folder);
  WriteSolutionBits(kSolutionColor);
  WriteColor(0x00FF0000);
  tools::UniqueSolution solution = folder.MakeSolution();
  if (!solution) throw std::runtime_error("createSolution failed");
  solution->SetFormat(640, 480, 640, kVxaFourccNv12);

  LatencyFigures figures;
  std::vector<double> latencies;
  for (int change = 1; change <= changes; ++change) {
    double latency = 0;
    if (watch.TimeChange(static_cast<uint32_t>(change), 1, std::chrono::seconds(5), &latency) !=
        1) {
      ++figures.missed;
      continue;
    }
    latencies.push_back(latency);
    // Lets any trailing notification of this write run its course, so each
    // change is seen on its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  solution.reset();
  if (latencies.empty()) throw std::runtime_error("no change reached the engine");
  figures.changes = latencies.size();
  figures.medianMs = Percentile(latencies, 0.5);
  figures.p99Ms = Percentile(latencies, 0.99);
  figures.minMs = Percentile(latencies, 0.0);
  return figures;
}

}  // namespace vxa::bench
