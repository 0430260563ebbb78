#ifndef VXA_BENCHMARKS_COLORWATCH_H_
#define VXA_BENCHMARKS_COLORWATCH_H_

// Sees the colours the trivial background engines receive, and when each
// engine first received a given one.
//
//   ColorWatch watch(folder);
//   double milliseconds = 0;
//   const size_t reached = watch.TimeChange(42, objects, std::chrono::seconds(5), &milliseconds);

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>

#include "benchmarks/BenchSolution.h"
#include "platform/ThreadSafety.h"

namespace vxa::bench {

class ColorWatch {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ColorWatch(const SolutionFolder& folder);
  ~ColorWatch();
  ColorWatch(const ColorWatch&) = delete;
  ColorWatch& operator=(const ColorWatch&) = delete;

  // Writes |color| (its low 24 bits count) to the store and waits until
  // |engines| engines have received it, at most |timeout|. Returns how many
  // have, and the milliseconds from the write to the last of them in
  // *milliseconds.
  size_t TimeChange(uint32_t color, size_t engines, std::chrono::milliseconds timeout,
                    double* milliseconds);

 private:
  // Forgets earlier arrivals and watches for |color|.
  void Expect(uint32_t color);
  // Waits until |engines| engines have received the expected colour, or
  // until |deadline|. Returns how many have, and when the last of them did.
  size_t WaitForEngines(size_t engines, Clock::time_point deadline, Clock::time_point* lastArrival);
  static void Observe(void* context, const void* engine, uint32_t mode, const void* data,
                      uint32_t size);

  const SolutionFolder& folder_;
  Mutex mutex_;
  std::condition_variable_any arrived_;
  uint32_t color_ VXA_GUARDED_BY(mutex_) = 0xFFFFFFFF;  // The colour being waited for.
  std::map<const void*, Clock::time_point> arrivals_ VXA_GUARDED_BY(mutex_);
};

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_COLORWATCH_H_
