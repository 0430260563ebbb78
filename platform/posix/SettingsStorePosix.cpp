// The machine-wide settings store where there is no registry: a folder tree
// under VXA_SETTINGS_ROOT, which stands for HKEY_LOCAL_MACHINE. A key is a
// folder, a value a file holding exactly the bytes the registry would hold.
// Writers replace a value by renaming a finished file over it, and give their
// unfinished files names that begin with '.', which are never values.
// Names are matched exactly; the store does not fold case.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/ErrnoStatus.h"
#include "platform/posix/EventPosix.h"

namespace vxa::platform {

// One open key. The change monitor (inotify descriptor, stop signal, watches,
// thread) is made by the first arming and lives until the key is closed.
struct SettingsKeyObject {
  int folder = -1;  // The key's folder; all reads go through it.

  std::mutex mutex;
  // Guarded by |mutex|: the events the next change signals, and the failure
  // that ended or weakened the monitor, which later armings report.
  std::vector<EventHandle> armedEvents;
  int32_t monitorError = 0;

  // Set up by the first arming before the thread starts; after that only the
  // monitor thread touches them, until it is joined.
  int inotify = -1;
  int stopSignal = -1;
  std::set<int> watches;
  std::thread monitor;
};

namespace {

// Value writes in any form (in place, replaced by rename, deleted) and folders
// coming and going. In-place writers are seen at each write and again when
// they close the file, so the last state is always reported.
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

int32_t StatusFromErrno(int error) { return static_cast<int32_t>(ErrorFromErrno(error)); }

// Appends UTF-16 |text| as UTF-8; false on a lone surrogate, which no file
// name can hold faithfully.
bool AppendUtf8(const char16_t* text, size_t length, std::string* out) {
  for (size_t i = 0; i < length; ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDFFF) {
      if (code > 0xDBFF || i + 1 == length || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        return false;
      }
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (code < 0x80) {
      out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (code >> 6)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (code >> 12)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (code >> 18)));
      out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return true;
}

// A name that stays one entry inside its folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The folder of key |path|; empty components are skipped. False for a path no
// folder below the root can stand for.
bool KeyFolderPath(const char16_t* path, std::string* folder) {
  *folder = VXA_SETTINGS_ROOT;
  const char16_t* component = path;
  for (const char16_t* at = path;; ++at) {
    if (*at != u'\\' && *at != u'\0') continue;
    if (at != component) {
      std::string name;
      if (!AppendUtf8(component, static_cast<size_t>(at - component), &name) ||
          !IsPlainName(name)) {
        return false;
      }
      *folder += '/';
      *folder += name;
    }
    if (*at == u'\0') return true;
    component = at + 1;
  }
}

// The file of value |name|. The unnamed default value is not kept here.
bool ValueFileName(const char16_t* name, std::string* file) {
  return AppendUtf8(name, std::char_traits<char16_t>::length(name), file) && IsPlainName(*file) &&
         (*file)[0] != '.';
}

bool IsFolderDeleted(int folder) {
  struct stat info {};
  return fstat(folder, &info) == 0 && info.st_nlink == 0;
}

int32_t ReadValueFile(int file, void* data, uint32_t* size) {
  struct stat info {};
  if (fstat(file, &info) != 0) return StatusFromErrno(errno);
  if (!S_ISREG(info.st_mode)) return kErrorFileNotFound;  // A sub-key, or not a writer's file.
  if (static_cast<uint64_t>(info.st_size) > std::numeric_limits<uint32_t>::max()) {
    return kErrorFileTooLarge;
  }
  const auto needed = static_cast<uint32_t>(info.st_size);
  if (data == nullptr) {
    if (size != nullptr) *size = needed;
    return kErrorSuccess;
  }
  if (needed > *size) {
    *size = needed;
    return kErrorMoreData;
  }
  // One descriptor from fstat to the last byte: a value replaced meanwhile by
  // rename is not mixed into this one.
  uint32_t filled = 0;
  while (filled < needed) {
    ssize_t got = read(file, static_cast<char*>(data) + filled, needed - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return StatusFromErrno(errno);
    if (got == 0) break;  // Shortened in place since fstat.
    filled += static_cast<uint32_t>(got);
  }
  *size = filled;
  return kErrorSuccess;
}

// Signals and forgets every armed event; the caller holds |key.mutex|.
void SignalArmedEvents(SettingsKeyObject& key) {
  for (EventHandle event : key.armedEvents) SignalEvent(event);
  key.armedEvents.clear();
}

// Watches every folder of the key's tree and drops the watches of folders
// that left it. Watches are set through /proc/self/fd on folders the key
// reached from its own descriptor, so they follow the folders it opened, as a
// registry handle follows its key, never a new folder under an old name.
int32_t SyncWatches(SettingsKeyObject& key) noexcept {
  try {
    std::set<int> current;
    int32_t status = 0;
    std::vector<int> pending;
    int top = openat(key.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return StatusFromErrno(errno);
    pending.push_back(top);
    while (!pending.empty()) {
      const int folder = pending.back();
      pending.pop_back();
      const std::string procPath = "/proc/self/fd/" + std::to_string(folder);
      const int watch = inotify_add_watch(key.inotify, procPath.c_str(), kWatchMask);
      if (watch >= 0) {
        current.insert(watch);
      } else if (status == 0) {
        status = StatusFromErrno(errno);
      }
      DIR* listing = fdopendir(folder);
      if (listing == nullptr) {
        close(folder);
        continue;
      }
      while (const dirent* entry = readdir(listing)) {
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        int child =
            openat(dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) pending.push_back(child);
      }
      closedir(listing);
    }
    for (int watch : key.watches) {
      if (current.count(watch) == 0) inotify_rm_watch(key.inotify, watch);
    }
    key.watches.swap(current);
    return status;
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
}

struct ChangeBatch {
  bool valuesChanged = false;
  bool foldersMoved = false;  // Watches must be brought in line with the tree.
};

void ClassifyEvent(const inotify_event& event, const char* name, ChangeBatch* batch) {
  if (event.mask & IN_Q_OVERFLOW) {  // Events were lost: assume the worst.
    batch->valuesChanged = batch->foldersMoved = true;
  } else if (event.mask & IN_DELETE_SELF) {
    batch->valuesChanged = true;  // The key's own folder went, and its values with it.
  } else if (event.mask & IN_ISDIR) {
    if (event.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
      batch->valuesChanged = true;
      // A deleted folder's watch ends by itself; other moves need new watches.
      if (!(event.mask & IN_DELETE)) batch->foldersMoved = true;
    }
  } else if (event.len != 0 && name[0] != '.') {
    batch->valuesChanged = true;
  }
}

// Takes in one read of queued events; false when the descriptor failed.
bool TakeEvents(SettingsKeyObject& key) {
  alignas(inotify_event) char buffer[16 * 1024];
  const ssize_t length = read(key.inotify, buffer, sizeof buffer);
  if (length < 0) return errno == EAGAIN || errno == EINTR;
  ChangeBatch batch;
  for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
    inotify_event event;
    std::memcpy(&event, buffer + at, sizeof event);
    if (event.mask & IN_IGNORED) key.watches.erase(event.wd);
    ClassifyEvent(event, buffer + at + sizeof event, &batch);
    at += static_cast<ssize_t>(sizeof event + event.len);
  }
  // New folders are watched before anyone is told, so a client that re-arms
  // on the signal cannot miss a write into them.
  const int32_t status = batch.foldersMoved ? SyncWatches(key) : 0;
  std::lock_guard<std::mutex> lock(key.mutex);
  if (status != 0 && key.monitorError == 0) key.monitorError = status;
  if (batch.valuesChanged) SignalArmedEvents(key);
  return true;
}

void RunMonitor(SettingsKeyObject* key) {
  pollfd waits[2] = {{key->stopSignal, POLLIN, 0}, {key->inotify, POLLIN, 0}};
  for (;;) {
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (waits[0].revents != 0) return;
    if (waits[1].revents != 0 && !TakeEvents(*key)) break;
  }
  // The monitor failed: wake the armed clients, whose next arming reports it.
  const int error = errno != 0 ? errno : EIO;
  std::lock_guard<std::mutex> lock(key->mutex);
  key->monitorError = StatusFromErrno(error);
  SignalArmedEvents(*key);
}

void CloseMonitorDescriptors(SettingsKeyObject& key) {
  if (key.inotify >= 0) close(key.inotify);
  if (key.stopSignal >= 0) close(key.stopSignal);
  key.inotify = key.stopSignal = -1;
  key.watches.clear();
}

// The caller holds |key.mutex|.
int32_t StartMonitor(SettingsKeyObject& key) {
  key.inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  key.stopSignal = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  int32_t status = key.inotify < 0 || key.stopSignal < 0 ? StatusFromErrno(errno) : 0;
  if (status == 0) status = SyncWatches(key);
  if (status == 0) {
    try {
      key.monitor = std::thread(RunMonitor, &key);
    } catch (const std::system_error& error) {
      status = StatusFromErrno(error.code().value());
    }
  }
  if (status != 0) CloseMonitorDescriptors(key);
  return status;
}

}  // namespace

int32_t OpenSettingsKey(const char16_t* path, SettingsKeyHandle* key) noexcept {
  if (key == nullptr) return kErrorInvalidParameter;
  *key = nullptr;
  std::string folderPath;
  try {
    if (!KeyFolderPath(path != nullptr ? path : u"", &folderPath)) return kErrorFileNotFound;
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
  const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return StatusFromErrno(errno);
  auto* opened = new (std::nothrow) SettingsKeyObject;
  if (opened == nullptr) {
    close(folder);
    return kErrorNotEnoughMemory;
  }
  opened->folder = folder;
  *key = opened;
  return kErrorSuccess;
}

int32_t QuerySettingsValue(SettingsKeyHandle key, const char16_t* name, void* data,
                           uint32_t* size) noexcept {
  if (key == nullptr || (data != nullptr && size == nullptr)) return kErrorInvalidParameter;
  std::string fileName;
  try {
    if (name == nullptr || !ValueFileName(name, &fileName)) return kErrorFileNotFound;
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
  // Non-blocking, so a stray FIFO in the tree cannot hold the reader.
  const int file =
      openat(key->folder, fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file < 0) {
    const int error = errno;
    return error == ENOENT && IsFolderDeleted(key->folder) ? kErrorKeyDeleted
                                                           : StatusFromErrno(error);
  }
  const int32_t status = ReadValueFile(file, data, size);
  close(file);
  return status;
}

// The monitor thread signals |event| until the arming is used up or the key
// is closed, so the event's owner may close the event only after closing the
// key.
int32_t ArmSettingsChangeNotification(SettingsKeyHandle key, EventHandle event) noexcept {
  if (key == nullptr || event == nullptr) return kErrorInvalidParameter;
  if (IsFolderDeleted(key->folder)) return kErrorKeyDeleted;
  std::lock_guard<std::mutex> lock(key->mutex);
  if (!key->monitor.joinable()) {
    const int32_t status = StartMonitor(*key);
    if (status != 0) return status;
  }
  if (key->monitorError != 0) return key->monitorError;
  // Reset and arm under the lock the monitor signals under, so a change
  // either lands before the reset (and is reported at once, or dropped as
  // an earlier one) or finds the event armed.
  try {
    if (std::find(key->armedEvents.begin(), key->armedEvents.end(), event) ==
        key->armedEvents.end()) {
      key->armedEvents.push_back(event);
    }
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
  ResetEvent(event);
  return kErrorSuccess;
}

void CloseSettingsKey(SettingsKeyHandle key) noexcept {
  if (key == nullptr) return;
  const int savedErrno = errno;  // Releasing must not disturb a caller's error.
  if (key->monitor.joinable()) {
    const uint64_t stop = 1;
    ssize_t ignored = write(key->stopSignal, &stop, sizeof stop);
    (void)ignored;
    key->monitor.join();
  }
  {
    // As with a registry key, closing the key completes a pending arming.
    std::lock_guard<std::mutex> lock(key->mutex);
    SignalArmedEvents(*key);
  }
  CloseMonitorDescriptors(*key);
  close(key->folder);
  delete key;
  errno = savedErrno;
}

}  // namespace vxa::platform
