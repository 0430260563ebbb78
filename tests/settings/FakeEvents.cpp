// Events for the settings code in the test process, to go with the
// in-memory store (FakeSettingsStore.cpp): the platform layer's event
// functions, replaced at link time.
#include <chrono>
#include <condition_variable>
#include <new>

#include "platform/Platform.h"
#include "platform/ThreadSafety.h"

namespace vxa::platform {

struct EventObject {
  Mutex mutex;
  std::condition_variable_any changed;
  bool signalled VXA_GUARDED_BY(mutex) = false;
};

EventHandle CreateManualResetEvent(uint32_t* error) noexcept {
  auto* event = new (std::nothrow) EventObject;
  if (event == nullptr) *error = kErrorNotEnoughMemory;
  return event;
}

void SignalEvent(EventHandle event) noexcept {
  {
    MutexLock lock(event->mutex);
    event->signalled = true;
  }
  event->changed.notify_all();
}

void ResetEvent(EventHandle event) noexcept {
  MutexLock lock(event->mutex);
  event->signalled = false;
}

bool WaitForEvent(EventHandle event, uint32_t* /*error*/) noexcept {
  MutexLock lock(event->mutex);
  event->changed.wait(lock, [event]() VXA_REQUIRES(event->mutex) { return event->signalled; });
  return true;
}

WaitResult WaitForEventFor(EventHandle event, uint32_t milliseconds, uint32_t* /*error*/) noexcept {
  MutexLock lock(event->mutex);
  const bool signalled =
      event->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [event]() VXA_REQUIRES(event->mutex) { return event->signalled; });
  return signalled ? WaitResult::kSignalled : WaitResult::kTimedOut;
}

void CloseEvent(EventHandle event) noexcept { delete event; }

}  // namespace vxa::platform
