// Events for the settings code in the test process, to go with the
// in-memory store (FakeSettingsStore.cpp): the platform layer's event
// functions, replaced at link time.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "platform/Platform.h"

namespace vxa::platform {

struct EventObject {
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;
};

EventHandle CreateManualResetEvent(uint32_t* error) noexcept {
  auto* event = new (std::nothrow) EventObject;
  if (event == nullptr) *error = kErrorNotEnoughMemory;
  return event;
}

void SignalEvent(EventHandle event) noexcept {
  {
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = true;
  }
  event->changed.notify_all();
}

void ResetEvent(EventHandle event) noexcept {
  std::lock_guard<std::mutex> lock(event->mutex);
  event->signalled = false;
}

bool WaitForEvent(EventHandle event, uint32_t* /*error*/) noexcept {
  std::unique_lock<std::mutex> lock(event->mutex);
  event->changed.wait(lock, [event] { return event->signalled; });
  return true;
}

WaitResult WaitForEventFor(EventHandle event, uint32_t milliseconds, uint32_t* /*error*/) noexcept {
  std::unique_lock<std::mutex> lock(event->mutex);
  const bool signalled = event->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                 [event] { return event->signalled; });
  return signalled ? WaitResult::kSignalled : WaitResult::kTimedOut;
}

void CloseEvent(EventHandle event) noexcept { delete event; }

}  // namespace vxa::platform
