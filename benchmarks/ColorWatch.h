#ifndef VXA_BENCHMARKS_COLORWATCH_H_
#define VXA_BENCHMARKS_COLORWATCH_H_

// Sees the colours the trivial background engines receive, and when each
// engine first received a given one.
//
//   ColorWatch watch(folder);
//   watch.Expect(42);
//   const auto start = ColorWatch::Clock::now();
//   WriteColor(42);
//   watch.WaitForEngines(objects, deadline, &last);

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

#include "benchmarks/BenchSolution.h"

namespace vxa::bench {

class ColorWatch {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ColorWatch(const SolutionFolder& folder);
  ~ColorWatch();
  ColorWatch(const ColorWatch&) = delete;
  ColorWatch& operator=(const ColorWatch&) = delete;

  // Forgets earlier arrivals and watches for |color| (its low 24 bits).
  void Expect(uint32_t color);

  // Waits until |engines| engines have received the expected colour, or
  // until |deadline|. Returns how many have, and the time the last of them
  // did in *lastArrival.
  size_t WaitForEngines(size_t engines, Clock::time_point deadline, Clock::time_point* lastArrival);

 private:
  static void Observe(void* context, const void* engine, uint32_t mode, const void* data,
                      uint32_t size);

  const SolutionFolder& folder_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  uint32_t color_ = 0xFFFFFFFF;  // The colour being waited for.
  std::map<const void*, Clock::time_point> arrivals_;
};

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_COLORWATCH_H_
