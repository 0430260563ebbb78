// Many objects at once for the Windows build under Wine, where there is no
// Google Benchmark: handles, threads and memory per object from the system's
// own counters, the time for one change to reach every object, and the CPU
// time idle watchers use over 10 seconds.
//
//   scale_loop [objects ...]   (default: 16 64 256)
#include <windows.h>
// After windows.h:
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/ColorWatch.h"

namespace {

struct Figures {
  double handles = 0;
  double threads = 0;
  double privateKiB = 0;
  double workingSetKiB = 0;
};

double OwnThreads() {
  const DWORD self = GetCurrentProcessId();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  double count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == self) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

Figures Measure() {
  Figures figures;
  DWORD handles = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  figures.handles = handles;
  figures.threads = OwnThreads();
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof(memory);
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof(memory))) {
    figures.privateKiB = static_cast<double>(memory.PrivateUsage) / 1024;
    figures.workingSetKiB = static_cast<double>(memory.WorkingSetSize) / 1024;
  }
  return figures;
}

double CpuMilliseconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ticks = [](const FILETIME& time) {
    return static_cast<double>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) / 10000.0;  // 100 ns ticks.
}

void RunScale(size_t objects) {
  using vxa::bench::ColorWatch;
  const vxa::bench::SolutionFolder folder("scale-loop-" + std::to_string(objects));
  ColorWatch watch(folder);
  vxa::bench::WriteSolutionBits(vxa::kSolutionColor);
  vxa::bench::WriteColor(0x00FF0000);

  const Figures before = Measure();
  std::vector<IVXA_Solution*> solutions;
  for (size_t i = 0; i < objects; ++i) {
    IVXA_Solution* solution = folder.Create();
    if (solution == nullptr) break;
    solution->SetFormat(640, 480, 640, kVxaFourccNv12);
    solutions.push_back(solution);
  }
  const Figures after = Measure();
  const double made = static_cast<double>(solutions.size());

  std::vector<double> spreads;
  size_t reached = 0;
  for (uint32_t change = 1; change <= 5; ++change) {
    double spread = 0;
    reached = watch.TimeChange(change, solutions.size(), std::chrono::seconds(10), &spread);
    spreads.push_back(spread);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::sort(spreads.begin(), spreads.end());

  const double cpuBefore = CpuMilliseconds();
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double idleCpu = CpuMilliseconds() - cpuBefore;
  for (IVXA_Solution* solution : solutions) folder.Delete(solution);

  std::printf("%8.0f %10.2f %10.2f %12.1f %12.1f %9zu %14.1f %12.2f\n", made,
              (after.handles - before.handles) / made, (after.threads - before.threads) / made,
              (after.privateKiB - before.privateKiB) / made,
              (after.workingSetKiB - before.workingSetKiB) / made, reached,
              spreads[spreads.size() / 2], idleCpu);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(static_cast<size_t>(std::atoi(argv[i])));
  if (counts.empty()) counts = {16, 64, 256};
  try {
    std::printf("%8s %10s %10s %12s %12s %9s %14s %12s\n", "objects", "handles/o", "threads/o",
                "privKiB/o", "wsetKiB/o", "reached", "change-all ms", "idle cpu ms");
    std::fflush(stdout);
    for (size_t objects : counts) RunScale(objects);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "scale_loop: %s\n", failure.what());
    return 1;
  }
  return 0;
}
