#include "platform/posix/SettingsWatches.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "platform/posix/ErrnoStatus.h"
#include "platform/posix/FolderTreeWalk.h"
#include "platform/posix/UniqueFd.h"

namespace vxa::platform {
namespace {

// Value writes in any form (in place, replaced by rename, deleted) and folders
// coming and going, or moving away themselves. In-place writers are seen at
// each write and again when they close the file, so the last state is always
// reported. Every watch has this mask, since a folder's one watch may serve
// several keys.
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Watches go through /proc/self/fd on folders reached from the key's own
// descriptor, so they follow the folders the key holds, never a new folder
// under an old name.
int AddWatch(int inotify, int folder) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", folder);
  return inotify_add_watch(inotify, path, kWatchMask);
}

class TreeWatcher final : public FolderVisitor {
 public:
  TreeWatcher(int inotify, std::vector<int>* watches) : inotify_(inotify), watches_(watches) {}
  ErrorCode Visit(int folder) noexcept override {
    const int watch = AddWatch(inotify_, folder);
    if (watch < 0) return ErrorFromErrno(errno);
    try {
      watches_->push_back(watch);
    } catch (const std::bad_alloc&) {
      return kErrorNotEnoughMemory;
    }
    return 0;
  }

 private:
  int inotify_;
  std::vector<int>* watches_;
};

// Watches the folder that holds the key's path, where another folder or a
// re-pointed link can take the key's place.
ErrorCode WatchHoldingFolder(int inotify, const std::string& keyPath, int* watch) {
  const size_t slash = keyPath.rfind('/');
  const std::string holderPath =
      slash == 0 || slash == std::string::npos ? std::string("/") : keyPath.substr(0, slash);
  const UniqueFd holder(open(holderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!holder) return ErrorFromErrno(errno);
  *watch = AddWatch(inotify, holder.get());
  return *watch < 0 ? ErrorFromErrno(errno) : kErrorSuccess;
}

bool Contains(const std::vector<int>& sorted, int watch) {
  return std::binary_search(sorted.begin(), sorted.end(), watch);
}

struct TreeChange {
  bool values = false;
  bool folders = false;  // Watches must be brought in line with the tree.
};

TreeChange ClassifyTreeEvent(const inotify_event& event, const char* name) {
  TreeChange change;
  if (event.mask & IN_ISDIR) {
    if (event.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
      change.values = true;
      // A deleted folder's watch ends by itself; other moves need new watches.
      change.folders = (event.mask & IN_DELETE) == 0;
    }
  }
  // A folder that went takes its values with it; a file that is not a
  // writer's unfinished one is a value.
  if ((event.mask & IN_DELETE_SELF) != 0 ||
      ((event.mask & IN_ISDIR) == 0 && name[0] != '\0' && name[0] != '.')) {
    change.values = true;
  }
  return change;
}

}  // namespace

void ChangedKeys::Add(SettingsKeyObject* key, bool foldersMoved) {
  if (!key->listedChanged) {
    changed.push_back(key);
    key->listedChanged = true;
  }
  if (foldersMoved && !key->listedMoved) {
    moved.push_back(key);
    key->listedMoved = true;
  }
}

void ChangedKeys::Clear() noexcept {
  for (SettingsKeyObject* key : changed) key->listedChanged = false;
  for (SettingsKeyObject* key : moved) key->listedMoved = false;
  changed.clear();
  moved.clear();
}

void WatchTable::Reset(int inotify) noexcept {
  inotify_ = inotify;
  users_.clear();
  keys_.clear();
}

ErrorCode WatchTable::Add(SettingsKeyObject& key) noexcept {
  try {
    keys_.push_back(&key);
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
  // Written only by the first arming, on the owner's thread: a restarted
  // monitor adds the keys it followed again without touching it.
  if (!key.monitored) key.monitored = true;
  return 0;
}

void WatchTable::Remove(SettingsKeyObject& key) noexcept {
  // Every entry is looked at, so no watch keeps a pointer to a closed key
  // even if a sync ran out of memory half-way.
  for (auto entry = users_.begin(); entry != users_.end();) {
    std::vector<User>& users = entry->second;
    users.erase(std::remove_if(users.begin(), users.end(),
                               [&](const User& user) { return user.key == &key; }),
                users.end());
    if (users.empty()) {
      inotify_rm_watch(inotify_, entry->first);
      entry = users_.erase(entry);
    } else {
      ++entry;
    }
  }
  keys_.erase(std::remove(keys_.begin(), keys_.end(), &key), keys_.end());
  key.monitored = false;
  key.treeWatches.clear();
  key.parentWatch = -1;
}

ErrorCode WatchTable::Sync(SettingsKeyObject& key) noexcept {
  try {
    std::vector<int> found;
    TreeWatcher watcher(inotify_, &found);
    ErrorCode status = WalkFolderTree(key.folder, watcher);
    int holder = -1;
    if (status == 0) status = WatchHoldingFolder(inotify_, key.path, &holder);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // New users first, so a watch kept across the sync is never removed.
    for (int watch : found) {
      if (!Contains(key.treeWatches, watch)) Use(watch, key, false);
    }
    if (holder >= 0 && holder != key.parentWatch) Use(holder, key, true);
    for (int watch : key.treeWatches) {
      if (!Contains(found, watch)) StopUsing(watch, key, false);
    }
    if (key.parentWatch >= 0 && key.parentWatch != holder) StopUsing(key.parentWatch, key, true);
    key.treeWatches.swap(found);
    key.parentWatch = holder;
    return status;
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
}

void WatchTable::Classify(const inotify_event& event, const char* name, ChangedKeys* keys) {
  if (event.mask & IN_Q_OVERFLOW) {  // Events were lost: assume the worst.
    for (SettingsKeyObject* key : keys_) keys->Add(key, true);
    return;
  }
  auto entry = users_.find(event.wd);
  if (entry == users_.end()) return;
  if (event.mask & IN_IGNORED) {
    Forget(entry);
    return;
  }
  for (const User& user : entry->second) {
    if (user.holdsKey) {
      // Only the key going from its path matters here; the kernel reports
      // its folder's deletion nowhere else while the key holds it open.
      if (IsKeyGone(*user.key)) keys->Add(user.key, false);
      continue;
    }
    const TreeChange change = ClassifyTreeEvent(event, name);
    if (change.values) keys->Add(user.key, change.folders);
  }
}

void WatchTable::Use(int watch, SettingsKeyObject& key, bool holdsKey) {
  users_[watch].push_back({&key, holdsKey});
}

void WatchTable::StopUsing(int watch, SettingsKeyObject& key, bool holdsKey) noexcept {
  auto entry = users_.find(watch);
  if (entry == users_.end()) return;
  std::vector<User>& users = entry->second;
  auto user = std::find_if(users.begin(), users.end(), [&](const User& candidate) {
    return candidate.key == &key && candidate.holdsKey == holdsKey;
  });
  if (user != users.end()) users.erase(user);
  if (users.empty()) {
    inotify_rm_watch(inotify_, watch);
    users_.erase(entry);
  }
}

void WatchTable::Forget(UserTable::iterator entry) noexcept {
  const int watch = entry->first;
  for (const User& user : entry->second) {
    SettingsKeyObject& key = *user.key;
    if (user.holdsKey) {
      if (key.parentWatch == watch) key.parentWatch = -1;
    } else {
      auto at = std::lower_bound(key.treeWatches.begin(), key.treeWatches.end(), watch);
      if (at != key.treeWatches.end() && *at == watch) key.treeWatches.erase(at);
    }
  }
  users_.erase(entry);
}

}  // namespace vxa::platform
