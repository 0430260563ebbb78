#ifndef VXA_SETTINGS_SETTINGSWATCHER_H_
#define VXA_SETTINGS_SETTINGSWATCHER_H_

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/Platform.h"

namespace vxa {

// What the watcher needs from the object that starts it. Everything it points
// to outlives the watcher thread.
struct WatcherLink {
  // Null when the event could not be made, with the error of that creation.
  platform::EventHandle changeEvent = nullptr;
  uint32_t eventCreationError = 0;
  const std::atomic<bool>* stopRequested = nullptr;
  // Applies the settings under the object's lock; must not throw.
  std::function<void()> apply;
  // The first notification is armed, or the watcher ended before arming.
  std::function<void()> ready;
};

// The watcher thread's routine: waits for value changes anywhere under the
// settings key and, 100 ms after each, calls |link.apply|. Ends on a stop
// request or on a failure, which it logs. Calls |link.ready| exactly once.
void SettingsWatcher(const WatcherLink& link);

}  // namespace vxa

#endif  // VXA_SETTINGS_SETTINGSWATCHER_H_
