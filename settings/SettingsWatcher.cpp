#include "settings/SettingsWatcher.h"

#include <cstdint>

#include "diag/Log.h"
#include "host/SolutionImpl.h"
#include "platform/Platform.h"
#include "settings/SettingsValues.h"

namespace vxa {
namespace {

// Changes often come in bursts (a value and its sub-key); let them settle.
constexpr uint32_t kSettleMilliseconds = 100;
// The settle time is slept in slices so a stop request is seen promptly.
constexpr uint32_t kSleepSliceMilliseconds = 10;

// Returns false when a stop was requested during the sleep.
bool SleepUnlessStopped(const SolutionImpl& object) {
  for (uint32_t slept = 0; slept < kSettleMilliseconds; slept += kSleepSliceMilliseconds) {
    if (object.StopRequested()) return false;
    platform::SleepMilliseconds(kSleepSliceMilliseconds);
  }
  return !object.StopRequested();
}

}  // namespace

void SettingsWatcher(SolutionImpl* object) {
  platform::EventHandle changeEvent = object->ChangeEvent();
  if (changeEvent == nullptr) {
    LogError("[jxv] Error in CreateEvent (%d)", static_cast<int>(object->EventCreationError()));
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
  object->MarkWatcherReady();
  for (;;) {
    if (status != 0) {
      LogError("[jxv] Error in RegNotifyChangeKeyValue (%d)", static_cast<int>(status));
      break;
    }
    // Arming clears the event, a stop signal included: look at the flag
    // after every arming, before waiting.
    if (object->StopRequested()) break;
    uint32_t error = 0;
    if (!platform::WaitForEvent(changeEvent, &error)) {
      LogError("[jxv] Error in WaitForSingleObject (%d)", static_cast<int>(error));
      break;
    }
    if (object->StopRequested()) break;
    LogTrace("[jxv] hEvent = %08x",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(changeEvent)));
    // Arm before reading the settings, so a change written after the read
    // wakes the next round instead of being lost.
    status = platform::ArmSettingsChangeNotification(key.get(), changeEvent);
    if (!SleepUnlessStopped(*object)) break;
    object->ApplySettingsFromWatcher();
  }
}

}  // namespace vxa
