// Settings latency without Google Benchmark, for the Windows build under
// Wine: from writing "Color" to the background engine's SetBackground, over
// many changes, as median and 99th percentile with the watcher's 100 ms
// settle time shown apart.
//
//   latency_loop [changes]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

#include "benchmarks/ColorWatch.h"

namespace {

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  using vxa::bench::ColorWatch;
  const int changes = argc > 1 ? std::atoi(argv[1]) : 100;
  try {
    const vxa::bench::SolutionFolder folder("latency-loop");
    ColorWatch watch(folder);
    vxa::bench::WriteSolutionBits(vxa::kSolutionColor);
    vxa::bench::WriteColor(0x00FF0000);
    IVXA_Solution* solution = folder.Create();
    if (solution == nullptr) throw std::runtime_error("createSolution failed");
    solution->SetFormat(640, 480, 640, kVxaFourccNv12);
    std::vector<double> latencies;
    int missed = 0;
    for (int change = 1; change <= changes; ++change) {
      double latency = 0;
      if (watch.TimeChange(static_cast<uint32_t>(change), 1, std::chrono::seconds(5), &latency) !=
          1) {
        ++missed;
        continue;
      }
      latencies.push_back(latency);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    folder.Delete(solution);
    if (latencies.empty()) throw std::runtime_error("no change reached the engine");
    const double median = Percentile(latencies, 0.5);
    const double p99 = Percentile(latencies, 0.99);
    std::printf("changes %zu, missed %d\n", latencies.size(), missed);
    std::printf("median %.2f ms (settle 100 + %.2f), p99 %.2f ms (settle 100 + %.2f), min %.2f\n",
                median, median - 100.0, p99, p99 - 100.0, Percentile(latencies, 0.0));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "latency_loop: %s\n", failure.what());
    return 1;
  }
  return 0;
}
