// Many objects at once, as a host with many video streams has them: what
// each costs in memory, threads and descriptors (measured from /proc, so
// thread stacks and the settings store's own resources are in), how long one
// change takes to reach all of them, and the CPU their idle watchers use.
// Linux only.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/ColorWatch.h"

namespace vxa::bench {
namespace {

struct ProcessFigures {
  double rssKiB = 0;      // Resident memory.
  double virtualKiB = 0;  // Address space, thread stack reservations included.
  double threads = 0;
  double descriptors = 0;
};

double StatusField(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::stod(line.substr(length + 1));
    }
  }
  return 0;
}

double OpenDescriptors() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return 0;
  double count = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(folder);
  return count - 1;  // The listing's own descriptor.
}

ProcessFigures Measure() {
  return {StatusField("VmRSS"), StatusField("VmSize"), StatusField("Threads"), OpenDescriptors()};
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_Scale(benchmark::State& bench) {
  const size_t objects = static_cast<size_t>(bench.range(0));
  const SolutionFolder folder("scale-" + std::to_string(objects));
  ColorWatch watch(folder);
  WriteSolutionBits(kSolutionColor);
  WriteColor(0x00FF0000);

  for (auto _ : bench) {
    const ProcessFigures before = Measure();
    std::vector<IVXA_Solution*> solutions;
    for (size_t i = 0; i < objects; ++i) {
      IVXA_Solution* solution = folder.Create();
      if (solution == nullptr) break;
      solution->SetFormat(640, 480, 640, kVxaFourccNv12);
      solutions.push_back(solution);
    }
    const ProcessFigures after = Measure();
    const double made = static_cast<double>(solutions.size());

    // One change, every object: the time until the last engine has it.
    std::vector<double> spreads;
    size_t reached = 0;
    for (uint32_t change = 1; change <= 5; ++change) {
      double spread = 0;
      reached = watch.TimeChange(change, solutions.size(), std::chrono::seconds(10), &spread);
      spreads.push_back(spread);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::sort(spreads.begin(), spreads.end());

    // Idle: nothing changes and no frames come, so the watchers only wait.
    const double cpuBefore = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double idleCpu = CpuSeconds() - cpuBefore;

    for (IVXA_Solution* solution : solutions) folder.Delete(solution);

    bench.counters["objects"] = made;
    bench.counters["rss_KiB_per_object"] = (after.rssKiB - before.rssKiB) / made;
    bench.counters["virtual_KiB_per_object"] = (after.virtualKiB - before.virtualKiB) / made;
    bench.counters["threads_per_object"] = (after.threads - before.threads) / made;
    bench.counters["fds_per_object"] = (after.descriptors - before.descriptors) / made;
    bench.counters["reached"] = static_cast<double>(reached);
    bench.counters["change_to_all_ms_median"] = spreads[spreads.size() / 2];
    bench.counters["idle_cpu_ms_10s"] = idleCpu * 1000.0;
  }
}
BENCHMARK(BM_Scale)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->Repetitions(1)->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace vxa::bench
