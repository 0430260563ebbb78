/*
 * Measures how long a colour written to the settings store takes to reach the background engines.
 * The constructor registers a static callback with this object as its context; the callback
 * records arrivals under the mutex and wakes the waiting thread. The expected colour and the
 * arrivals share that mutex, since callback and waiter may run on different threads.
 */
#include "benchmarks/ColorWatch.h"

#include <algorithm>
#include <cstring>

#include "settings/SettingsValues.h"

namespace vxa::bench {

ColorWatch::ColorWatch(const SolutionFolder& folder) : folder_(folder) {
  folder_.ObserveBackground(&ColorWatch::Observe, this);
}

// Unregisters first, as the context passed to the engines points at this object.
ColorWatch::~ColorWatch() { folder_.ObserveBackground(nullptr, nullptr); }

void ColorWatch::Observe(void* context, const void* engine, uint32_t mode, const void* data,
                         uint32_t size) {
  // Taken before the lock, so waiting for the mutex does not count as delay.
  const Clock::time_point now = Clock::now();
  auto* self = static_cast<ColorWatch*>(context);
  // Here size counts components: 3 of them make the 6 bytes copied below.
  if (mode != kBackgroundColor || size != 3 || data == nullptr) return;
  uint16_t components[3];
  std::memcpy(components, data, sizeof(components));
  MutexLock lock(self->mutex_);
  const std::array<uint16_t, 3> wanted = SplitColor(self->color_);
  if (!std::equal(wanted.begin(), wanted.end(), components)) return;
  // emplace keeps an engine's first arrival; repeats neither change the time nor wake the waiter.
  if (self->arrivals_.emplace(engine, now).second) self->arrived_.notify_all();
}

void ColorWatch::Expect(uint32_t color) {
  MutexLock lock(mutex_);
  color_ = color;
  arrivals_.clear();
}

size_t ColorWatch::WaitForEngines(size_t engines, Clock::time_point deadline,
                                  Clock::time_point* lastArrival) {
  MutexLock lock(mutex_);
  arrived_.wait_until(lock, deadline,
                      [&]() VXA_REQUIRES(mutex_) { return arrivals_.size() >= engines; });
  *lastArrival = Clock::time_point::min();
  for (const auto& arrival : arrivals_) *lastArrival = std::max(*lastArrival, arrival.second);
  return arrivals_.size();
}

size_t ColorWatch::TimeChange(uint32_t color, size_t engines, std::chrono::milliseconds timeout,
                              double* milliseconds) {
  // Must precede the write, or a quick engine's arrival would be dropped or cleared.
  Expect(color);
  const Clock::time_point written = Clock::now();
  WriteColor(color);
  Clock::time_point last;
  const size_t reached = WaitForEngines(engines, written + timeout, &last);
  *milliseconds = std::chrono::duration<double, std::milli>(last - written).count();
  return reached;
}

}  // namespace vxa::bench
