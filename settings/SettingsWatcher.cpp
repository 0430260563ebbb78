#include "settings/SettingsWatcher.h"

#include <cstdint>
#include <functional>
#include <system_error>
#include <utility>

#include "diag/Log.h"
#include "platform/Platform.h"
#include "settings/SettingsContract.h"

namespace vxa {
namespace {

// Changes often come in bursts (a value and its sub-key); let them settle.
constexpr uint32_t kSettleMilliseconds = 100;
// How often a missing key is looked for. Neither store notifies the creation
// of a key below one that does not exist yet, so it is tried at this pace.
constexpr uint32_t kKeyRetryMilliseconds = 1000;

}  // namespace

SettingsWatcher::SettingsWatcher(std::function<void()> apply) : apply_(std::move(apply)) {
  platform::ErrorCode error = 0;
  changeEvent_.reset(platform::CreateManualResetEvent(&error));
  if (changeEvent_) stopSignal_.reset(platform::CreateManualResetEvent(&error));
  if (stopSignal_) readyEvent_.reset(platform::CreateManualResetEvent(&error));
  eventCreationError_ = error;
  // The system's thread, not std::thread: see StartThread.
  thread_ = platform::StartThread(
      [](void* watcher) { static_cast<SettingsWatcher*>(watcher)->Run(); }, this, &error);
  if (thread_ == nullptr) throw std::system_error(static_cast<int>(error), std::system_category());
  if (readyEvent_) {
    platform::WaitForEvent(readyEvent_.get(), &error);
  } else {
    // Without its events the thread only logs that and ends.
    platform::JoinThread(thread_);
    thread_ = nullptr;
  }
}

SettingsWatcher::~SettingsWatcher() {
  // The stop signal ends every wait but the one on the change event, which
  // gets a signal of its own; an arming may clear that one, so the thread
  // looks at the stop signal after each arming.
  if (stopSignal_) platform::SignalEvent(stopSignal_.get());
  if (changeEvent_) platform::SignalEvent(changeEvent_.get());
  platform::JoinThread(thread_);
}

void SettingsWatcher::MarkReady() noexcept {
  if (readyEvent_) platform::SignalEvent(readyEvent_.get());
}

bool SettingsWatcher::StopRequested() {
  platform::ErrorCode error = 0;
  return platform::WaitForEventFor(stopSignal_.get(), 0, &error) ==
         platform::WaitResult::kSignalled;
}

bool SettingsWatcher::SleepUnlessStopped(uint32_t milliseconds) {
  platform::ErrorCode error = 0;
  switch (platform::WaitForEventFor(stopSignal_.get(), milliseconds, &error)) {
    case platform::WaitResult::kTimedOut:
      return true;
    case platform::WaitResult::kFailed:
      LogError("[jxv] Error in WaitForSingleObject (%d)", static_cast<int>(error));
      return false;
    case platform::WaitResult::kSignalled:
      break;
  }
  return false;
}

void SettingsWatcher::Run() noexcept {
  // Creation waits for the watcher: release it on every way out.
  class ReadyOnExit {
   public:
    explicit ReadyOnExit(SettingsWatcher& watcher) : watcher_(watcher) {}
    ~ReadyOnExit() { watcher_.MarkReady(); }
    ReadyOnExit(const ReadyOnExit&) = delete;
    ReadyOnExit& operator=(const ReadyOnExit&) = delete;

   private:
    SettingsWatcher& watcher_;
  } readyOnExit(*this);

  if (!changeEvent_ || !stopSignal_ || !readyEvent_) {
    LogError("[jxv] Error in CreateEvent (%d)", static_cast<int>(eventCreationError_));
    return;
  }
  bool keyWasGone = false;
  for (;;) {
    // Closed on every way out, before the events: an armed key may signal
    // its event until it is closed.
    platform::UniqueSettingsKey key(keyWasGone ? WaitForKey() : OpenOrWaitForKey(&keyWasGone));
    if (!key) return;
    if (Follow(key.get(), keyWasGone) != KeyEnd::kDeleted) return;
    keyWasGone = true;
  }
}

platform::SettingsKeyHandle SettingsWatcher::OpenOrWaitForKey(bool* waited) {
  platform::SettingsKeyHandle key = nullptr;
  const platform::ErrorCode status = platform::OpenSettingsKey(kSettingsKeyPath, &key);
  if (status == 0) return key;
  LogError("[jxv] Error in RegOpenKeyEx (%d)", static_cast<int>(status));
  if (status != platform::kErrorFileNotFound) return nullptr;
  *waited = true;
  return WaitForKey();
}

platform::SettingsKeyHandle SettingsWatcher::WaitForKey() {
  // The host need not wait while the key is missing.
  MarkReady();
  while (SleepUnlessStopped(kKeyRetryMilliseconds)) {
    platform::SettingsKeyHandle key = nullptr;
    const platform::ErrorCode status = platform::OpenSettingsKey(kSettingsKeyPath, &key);
    if (status == 0) return key;
    if (status != platform::kErrorFileNotFound) {
      LogError("[jxv] Error in RegOpenKeyEx (%d)", static_cast<int>(status));
      return nullptr;
    }
  }
  return nullptr;
}

SettingsWatcher::KeyEnd SettingsWatcher::Follow(platform::SettingsKeyHandle key, bool applyAtOnce) {
  platform::EventHandle changeEvent = changeEvent_.get();
  platform::ErrorCode status = platform::ArmSettingsChangeNotification(key, changeEvent);
  MarkReady();
  // A key that has just appeared holds settings the object has not seen.
  if (applyAtOnce) {
    if (!SleepUnlessStopped(kSettleMilliseconds)) return KeyEnd::kStopped;
    apply_();
  }
  for (;;) {
    if (status != 0) {
      LogError("[jxv] Error in RegNotifyChangeKeyValue (%d)", static_cast<int>(status));
      return status == platform::kErrorKeyDeleted ? KeyEnd::kDeleted : KeyEnd::kFailed;
    }
    // Arming clears the change event, a stop signal included: look at the
    // stop signal after every arming, before waiting.
    if (StopRequested()) return KeyEnd::kStopped;
    platform::ErrorCode error = 0;
    if (!platform::WaitForEvent(changeEvent, &error)) {
      LogError("[jxv] Error in WaitForSingleObject (%d)", static_cast<int>(error));
      return KeyEnd::kFailed;
    }
    if (StopRequested()) return KeyEnd::kStopped;
    LogTrace("[jxv] hEvent = %08x",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(changeEvent)));
    // Arm before reading the settings, so a change written after the read
    // wakes the next round instead of being lost.
    status = platform::ArmSettingsChangeNotification(key, changeEvent);
    if (!SleepUnlessStopped(kSettleMilliseconds)) return KeyEnd::kStopped;
    apply_();
  }
}

}  // namespace vxa
