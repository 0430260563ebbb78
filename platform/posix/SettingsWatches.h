#ifndef VXA_PLATFORM_POSIX_SETTINGSWATCHES_H_
#define VXA_PLATFORM_POSIX_SETTINGSWATCHES_H_

#include <sys/inotify.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/posix/SettingsKey.h"

namespace vxa::platform {

// The keys one batch of events concerns, each listed once.
struct ChangedKeys {
  std::vector<SettingsKeyObject*> changed;  // To be signalled.
  std::vector<SettingsKeyObject*> moved;    // Whose tree gained or lost folders.

  // May throw std::bad_alloc.
  void Add(SettingsKeyObject* key, bool foldersMoved) VXA_REQUIRES(g_settingsMonitorLock);
  void Clear() noexcept VXA_REQUIRES(g_settingsMonitorLock);
};

// The watches of every followed key on one inotify descriptor. inotify gives
// one watch per folder however often it is added, so each watch counts the
// keys that use it and is removed with its last user. Not thread-safe: the
// monitor's lock guards it and the keys' watches it keeps.
class WatchTable {
 public:
  // Forgets everything and works on |inotify| from now on (-1: none).
  void Reset(int inotify) noexcept;

  // Starts and ends following |key|. Remove drops every watch only |key| used.
  ErrorCode Add(SettingsKeyObject& key) noexcept VXA_REQUIRES(g_settingsMonitorLock);
  void Remove(SettingsKeyObject& key) noexcept VXA_REQUIRES(g_settingsMonitorLock);

  // Brings |key|'s watches in line with its tree as it is now: every folder
  // of it, and the folder that holds it. Returns the first folder that could
  // not be watched or listed.
  ErrorCode Sync(SettingsKeyObject& key) noexcept VXA_REQUIRES(g_settingsMonitorLock);

  // Notes which keys |event| concerns. May throw std::bad_alloc.
  void Classify(const inotify_event& event, const char* name, ChangedKeys* keys)
      VXA_REQUIRES(g_settingsMonitorLock);

  const std::vector<SettingsKeyObject*>& Keys() const { return keys_; }

 private:
  struct User {
    SettingsKeyObject* key;
    bool holdsKey;  // The watch is on the folder holding the key, not in its tree.
  };
  using UserTable = std::unordered_map<int, std::vector<User>>;

  void Use(int watch, SettingsKeyObject& key, bool holdsKey) VXA_REQUIRES(g_settingsMonitorLock);
  void StopUsing(int watch, SettingsKeyObject& key, bool holdsKey) noexcept
      VXA_REQUIRES(g_settingsMonitorLock);
  // The kernel dropped the watch.
  void Forget(UserTable::iterator entry) noexcept VXA_REQUIRES(g_settingsMonitorLock);

  int inotify_ = -1;
  UserTable users_;
  std::vector<SettingsKeyObject*> keys_;
};

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_SETTINGSWATCHES_H_
