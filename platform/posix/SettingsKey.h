#ifndef VXA_PLATFORM_POSIX_SETTINGSKEY_H_
#define VXA_PLATFORM_POSIX_SETTINGSKEY_H_

#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace vxa::platform {

// One open key of the folder store. Reads go through the key's own folder
// descriptor, so the key follows its folder as a registry handle follows its
// key. Once armed, the key is followed by the process-wide change monitor
// (SettingsMonitor.h) until it is closed.
struct SettingsKeyObject {
  int folder = -1;  // Set by the open; never changes.

  // Written by the key's owner under the monitor's lock; read by the owner.
  bool monitored = false;
  // Guarded by the monitor's lock.
  std::vector<EventHandle> armedEvents;  // Signalled and forgotten by the next change.
  int32_t monitorError = 0;              // Why the monitor lost track; later armings report it.
  std::vector<int> treeWatches;          // Sorted: one per folder of the key's tree.
  int parentWatch = -1;                  // The folder holding the key's folder.
  bool listedChanged = false;            // Already in the batch being handled (ChangedKeys).
  bool listedMoved = false;
};

// Whether the key's folder has been removed from the tree. The kernel keeps a
// folder someone holds open, so its deletion shows as its last link going.
inline bool IsFolderDeleted(int folder) {
  struct stat info {};
  return fstat(folder, &info) == 0 && info.st_nlink == 0;
}

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_SETTINGSKEY_H_
