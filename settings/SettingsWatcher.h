#ifndef VXA_SETTINGS_SETTINGSWATCHER_H_
#define VXA_SETTINGS_SETTINGSWATCHER_H_

#include <cstdint>
#include <functional>

#include "platform/Platform.h"

namespace vxa {

// Follows the machine-wide settings for one solution object on a thread of
// its own: waits for value changes anywhere under the settings key and, once
// they have settled for 100 ms, calls |apply|. A key that is missing, or that
// goes away while followed, is logged once and waited for; when it is there
// again its settings are applied and followed. Any other failure is logged and
// ends the following; the owner keeps working without it.
//
//   SettingsWatcher watcher([this] { ApplyUnderTheLock(); });
//   // Every change written from here on reaches ApplyUnderTheLock().
//   ...
//   // Destruction ends the thread promptly, whatever it is doing.
class SettingsWatcher {
 public:
  // Makes the change event and the stop signal and starts the thread; returns
  // once the first notification is armed (or the watcher waits for the key,
  // or has ended), so no change written afterwards goes unseen. Throws
  // std::system_error when the thread cannot be started. |apply| must not
  // throw; it runs on the watcher's thread.
  explicit SettingsWatcher(std::function<void()> apply);
  // Asks the thread to stop and joins it; a running |apply| is waited for.
  ~SettingsWatcher();

  SettingsWatcher(const SettingsWatcher&) = delete;
  SettingsWatcher& operator=(const SettingsWatcher&) = delete;

 private:
  enum class KeyEnd { kStopped, kFailed, kDeleted };

  void Run() noexcept;
  // Opens the settings key; one that is missing is logged and waited for,
  // with *waited set. Null when the watcher is to end, for a reason already
  // logged.
  platform::SettingsKeyHandle OpenOrWaitForKey(bool* waited);
  // Looks for the key once a second until it is there or a stop comes.
  platform::SettingsKeyHandle WaitForKey();
  // Follows the open |key| until it goes away, a failure or a stop.
  KeyEnd Follow(platform::SettingsKeyHandle key, bool applyAtOnce);
  // Waits |milliseconds|; false when a stop came first or the wait failed
  // (logged).
  bool SleepUnlessStopped(uint32_t milliseconds);
  bool StopRequested();
  void MarkReady() noexcept;

  const std::function<void()> apply_;
  platform::ErrorCode eventCreationError_ = 0;
  // Both events outlive the thread, which is joined before they close.
  platform::UniqueEvent changeEvent_;  // Signalled by the store's notification.
  platform::UniqueEvent stopSignal_;   // Signalled once, by destruction; never reset.
  platform::UniqueEvent readyEvent_;   // Signalled once the host need wait no longer.
  platform::ThreadHandle thread_ = nullptr;
};

}  // namespace vxa

#endif  // VXA_SETTINGS_SETTINGSWATCHER_H_
