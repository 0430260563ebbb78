#include "settings/SettingsWatcher.h"

#include <atomic>
#include <cstdint>
#include <functional>

#include "diag/Log.h"
#include "platform/Platform.h"
#include "settings/SettingsValues.h"

namespace vxa {
namespace {

// Changes often come in bursts (a value and its sub-key); let them settle.
constexpr uint32_t kSettleMilliseconds = 100;
// The settle time is slept in slices so a stop request is seen promptly.
constexpr uint32_t kSleepSliceMilliseconds = 10;

// Returns false when a stop was requested during the sleep.
bool SleepUnlessStopped(const std::atomic<bool>& stopRequested) {
  for (uint32_t slept = 0; slept < kSettleMilliseconds; slept += kSleepSliceMilliseconds) {
    if (stopRequested.load()) return false;
    platform::SleepMilliseconds(kSleepSliceMilliseconds);
  }
  return !stopRequested.load();
}

// Tells the object once that it need not wait for the watcher any longer:
// after the first arming, or on any way out before it.
class ReadyOnExit {
 public:
  explicit ReadyOnExit(const std::function<void()>& ready) : ready_(ready) {}
  ~ReadyOnExit() { Signal(); }
  ReadyOnExit(const ReadyOnExit&) = delete;
  ReadyOnExit& operator=(const ReadyOnExit&) = delete;
  void Signal() {
    if (signalled_) return;
    signalled_ = true;
    if (ready_) ready_();
  }

 private:
  const std::function<void()>& ready_;
  bool signalled_ = false;
};

}  // namespace

void SettingsWatcher(const WatcherLink& link) {
  ReadyOnExit ready(link.ready);
  const std::atomic<bool>& stopRequested = *link.stopRequested;
  platform::EventHandle changeEvent = link.changeEvent;
  if (changeEvent == nullptr) {
    LogError("[jxv] Error in CreateEvent (%d)", static_cast<int>(link.eventCreationError));
    return;
  }
  platform::SettingsKeyHandle opened = nullptr;
  int32_t status = platform::OpenSettingsKey(kSettingsKeyPath, &opened);
  if (status != 0) {
    LogError("[jxv] Error in RegOpenKeyEx (%d)", static_cast<int>(status));
    return;
  }
  platform::UniqueSettingsKey key(opened);

  status = platform::ArmSettingsChangeNotification(key.get(), changeEvent);
  ready.Signal();
  for (;;) {
    if (status != 0) {
      LogError("[jxv] Error in RegNotifyChangeKeyValue (%d)", static_cast<int>(status));
      break;
    }
    // Arming clears the event, a stop signal included: look at the flag
    // after every arming, before waiting.
    if (stopRequested.load()) break;
    uint32_t error = 0;
    if (!platform::WaitForEvent(changeEvent, &error)) {
      LogError("[jxv] Error in WaitForSingleObject (%d)", static_cast<int>(error));
      break;
    }
    if (stopRequested.load()) break;
    LogTrace("[jxv] hEvent = %08x",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(changeEvent)));
    // Arm before reading the settings, so a change written after the read
    // wakes the next round instead of being lost.
    status = platform::ArmSettingsChangeNotification(key.get(), changeEvent);
    if (!SleepUnlessStopped(stopRequested)) break;
    link.apply();
  }
}

}  // namespace vxa
