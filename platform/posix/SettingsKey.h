#ifndef VXA_PLATFORM_POSIX_SETTINGSKEY_H_
#define VXA_PLATFORM_POSIX_SETTINGSKEY_H_

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/ThreadSafety.h"

namespace vxa::platform {

// The change monitor's one lock (SettingsMonitor.cpp): it guards the
// monitor, its watch table and every key's monitoring state.
extern Mutex g_settingsMonitorLock;

// One open key of the folder store. Reads go through the key's own folder
// descriptor, so the key follows its folder as a registry handle follows its
// key. Once armed, the key is followed by the process-wide change monitor
// (SettingsMonitor.h) until it is closed.
struct SettingsKeyObject {
  // Both set by the open; never changed.
  int folder = -1;
  std::string path;  // Where the key was found.

  // Written by the key's owner under the monitor's lock; read by the owner,
  // also without it (so not annotated).
  bool monitored = false;
  // Signalled and forgotten by the next change.
  std::vector<EventHandle> armedEvents VXA_GUARDED_BY(g_settingsMonitorLock);
  // Why the monitor lost track; later armings report it.
  ErrorCode monitorError VXA_GUARDED_BY(g_settingsMonitorLock) = 0;
  // Sorted: one per folder of the key's tree.
  std::vector<int> treeWatches VXA_GUARDED_BY(g_settingsMonitorLock);
  // The folder holding the key's folder.
  int parentWatch VXA_GUARDED_BY(g_settingsMonitorLock) = -1;
  // Already in the batch being handled (ChangedKeys).
  bool listedChanged VXA_GUARDED_BY(g_settingsMonitorLock) = false;
  bool listedMoved VXA_GUARDED_BY(g_settingsMonitorLock) = false;
};

// Whether the key's folder has been removed from the tree. The kernel keeps a
// folder someone holds open, so its deletion shows as its last link going.
inline bool IsFolderDeleted(int folder) {
  struct stat info {};
  return fstat(folder, &info) == 0 && info.st_nlink == 0;
}

// Whether the key is gone from where it was opened: its folder deleted, or
// moved away, exchanged or replaced, or a link at its path pointed elsewhere.
// Registry keys cannot move, so to a key's user each of these is its
// deletion; a key now at the path is a new key.
inline bool IsKeyGone(const SettingsKeyObject& key) {
  struct stat held {};
  if (fstat(key.folder, &held) != 0) return false;
  if (held.st_nlink == 0) return true;
  struct stat atPath {};
  if (stat(key.path.c_str(), &atPath) != 0) return errno == ENOENT || errno == ENOTDIR;
  return atPath.st_dev != held.st_dev || atPath.st_ino != held.st_ino;
}

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_SETTINGSKEY_H_
