// The machine-wide settings store where there is no registry: a folder tree
// under SettingsRoot(), which stands for HKEY_LOCAL_MACHINE. A key is a
// folder, a value a regular file holding exactly the bytes the registry would
// hold. Writers replace a value by renaming a finished file over it, and give
// their unfinished files names that begin with '.', which are never values.
// Names are matched exactly; the store does not fold case.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "platform/FaultInjection.h"
#include "platform/Platform.h"
#include "platform/posix/ErrnoStatus.h"
#include "platform/posix/SettingsKey.h"
#include "platform/posix/SettingsMonitor.h"
#include "platform/posix/SettingsPaths.h"
#include "platform/posix/UniqueFd.h"

namespace vxa::platform {
namespace {

// Reads the value file |file|, described by |info|, through one descriptor
// from the size to the last byte, so a value replaced meanwhile by rename is
// not mixed into this one.
ErrorCode ReadValueFile(int file, const struct stat& info, void* data, uint32_t* size) {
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
  uint32_t filled = 0;
  while (filled < needed) {
    ssize_t got = read(file, static_cast<char*>(data) + filled, needed - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ErrorFromErrno(errno);
    if (got == 0) break;  // Shortened in place since the size was taken.
    filled += static_cast<uint32_t>(got);
  }
  *size = filled;
  return kErrorSuccess;
}

// Opens |fileName| in |folder| for reading only once it is known to be a
// regular file: a FIFO's writer is never released and a device never opened.
// The type is taken from a path-only descriptor, which opens nothing, and the
// same file is then reopened through it, so it cannot be swapped in between.
ErrorCode OpenValueFile(int folder, const char* fileName, UniqueFd* file, struct stat* info) {
  const UniqueFd located(openat(folder, fileName, O_PATH | O_CLOEXEC));
  if (!located) {
    const int error = errno;
    return error == ENOENT && IsFolderDeleted(folder) ? kErrorKeyDeleted : ErrorFromErrno(error);
  }
  if (fstat(located.get(), info) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(info->st_mode)) return kErrorFileNotFound;  // A sub-key, or not a writer's file.
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", located.get());
  file->reset(open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY));
  return *file ? kErrorSuccess : ErrorFromErrno(errno);
}

}  // namespace

ErrorCode OpenSettingsKey(const char16_t* path, SettingsKeyHandle* key) noexcept {
  if (key == nullptr) return kErrorInvalidParameter;
  *key = nullptr;
  uint32_t injected = 0;
  if (InjectedFailure(Operation::kOpenKey, &injected)) return injected;
  std::string folderPath;
  try {
    if (!KeyFolderPath(path != nullptr ? path : u"", &folderPath)) {
      return SettingsRoot() == nullptr ? kErrorFileNameTooLong : kErrorFileNotFound;
    }
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
  UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return ErrorFromErrno(errno);
  auto* opened = new (std::nothrow) SettingsKeyObject;
  if (opened == nullptr) return kErrorNotEnoughMemory;
  opened->folder = folder.release();
  opened->path.swap(folderPath);
  *key = opened;
  return kErrorSuccess;
}

ErrorCode QuerySettingsValue(SettingsKeyHandle key, const char16_t* name, void* data,
                             uint32_t* size) noexcept {
  if (key == nullptr || (data != nullptr && size == nullptr)) return kErrorInvalidParameter;
  std::string fileName;
  try {
    if (name == nullptr || !ValueFileName(name, &fileName)) return kErrorFileNotFound;
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
  UniqueFd file;
  struct stat info {};
  const ErrorCode status = OpenValueFile(key->folder, fileName.c_str(), &file, &info);
  if (status != kErrorSuccess) return status;
  return ReadValueFile(file.get(), info, data, size);
}

// The monitor signals |event| until the arming is used up or the key is
// closed, so the event's owner may close the event only after closing the
// key.
ErrorCode ArmSettingsChangeNotification(SettingsKeyHandle key, EventHandle event) noexcept {
  if (key == nullptr || event == nullptr) return kErrorInvalidParameter;
  uint32_t injected = 0;
  if (InjectedFailure(Operation::kArmNotification, &injected)) {
    return injected;
  }
  return ArmKeyNotification(*key, event);
}

void CloseSettingsKey(SettingsKeyHandle key) noexcept {
  if (key == nullptr) return;
  const int savedErrno = errno;  // Releasing must not disturb a caller's error.
  ReleaseKeyNotification(*key);
  close(key->folder);
  delete key;
  errno = savedErrno;
}

}  // namespace vxa::platform
