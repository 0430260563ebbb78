#ifndef VXA_PLATFORM_POSIX_SETTINGSMONITOR_H_
#define VXA_PLATFORM_POSIX_SETTINGSMONITOR_H_

// The change monitor of the folder store: one inotify descriptor and one
// thread for the whole process, shared by every armed key, whatever number
// of solution objects the host makes. A folder watched by several keys has
// one watch, counted by its users. The thread starts with the first armed
// key and ends with the last one closed.

#include <cstdint>

#include "platform/Platform.h"
#include "platform/posix/SettingsKey.h"

namespace vxa::platform {

// Arms |event| to be signalled by the next change in |key|'s tree; the first
// arming of a key watches its tree and the folder that holds it (so the key's
// deletion, or another folder taking its place, is seen). Resets |event|.
// Returns kErrorKeyDeleted once the key is gone (IsKeyGone), else the first
// failure to watch.
ErrorCode ArmKeyNotification(SettingsKeyObject& key, EventHandle event) noexcept;

// Stops following |key| and signals its pending armings, as closing a
// registry key completes them.
void ReleaseKeyNotification(SettingsKeyObject& key) noexcept;

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_SETTINGSMONITOR_H_
