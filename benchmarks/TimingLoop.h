#ifndef VXA_BENCHMARKS_TIMINGLOOP_H_
#define VXA_BENCHMARKS_TIMINGLOOP_H_

// What the plain timing loops (for builds without Google Benchmark) share:
// the mean time of one call over many, and the median over rounds.
//
//   rounds.push_back(TimePerCall<std::nano>([&] { rig.DirectCall(); }, 1000000));
//   const double ns = Median(rounds);

#include <algorithm>
#include <chrono>
#include <vector>

namespace vxa::bench {

// Mean time of one |call| over |calls| calls, in the unit |Period| gives
// (std::nano, std::micro).
template <typename Period, typename Call>
double TimePerCall(Call call, long calls) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (long i = 0; i < calls; ++i) call();
  const Clock::duration spent = Clock::now() - start;
  return std::chrono::duration<double, Period>(spent).count() / static_cast<double>(calls);
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_TIMINGLOOP_H_
