// POSIX implementation of Platform.h, apart from the settings store.
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/FaultInjection.h"
#include "platform/Platform.h"
#include "platform/posix/ErrnoStatus.h"
#include "platform/posix/EventPosix.h"

namespace vxa::platform {

const char kPathSeparator = '/';
const char kLibrarySuffix[] = ".so";

void SetOwnModule(void* /*module*/) noexcept {}

namespace {

// The reason of the last failed load on this thread, for the log.
thread_local char t_loadFailureReason[512] = {};

void KeepLoadFailureReason(const char* reason) {
  std::snprintf(t_loadFailureReason, sizeof t_loadFailureReason, "%s",
                reason != nullptr ? reason : "");
}

}  // namespace

uint32_t GetOwnModulePath(char* buffer, uint32_t size, ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kModulePath, error)) return 0;
  // Any address inside this library names its file and its link map. The
  // file name comes from dladdr, but the folder from the origin the loader
  // resolved at load time: dladdr repeats the path as the host gave it, which
  // may be relative to a working directory the host has left since.
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&GetOwnModulePath), &info, reinterpret_cast<void**>(&map),
              RTLD_DL_LINKMAP) == 0 ||
      info.dli_fname == nullptr || map == nullptr || size == 0) {
    *error = kErrorFileNotFound;
    return 0;
  }
  // dlinfo copies the origin without a limit; the loader builds it from a
  // working directory and a path, each bounded by PATH_MAX.
  char origin[2 * PATH_MAX + 2] = {};
  if (dlinfo(map, RTLD_DI_ORIGIN, origin) != 0 || origin[0] != '/') {
    *error = kErrorFileNotFound;
    return 0;
  }
  const char* slash = std::strrchr(info.dli_fname, '/');
  const char* fileName = slash != nullptr ? slash + 1 : info.dli_fname;
  int length = std::snprintf(buffer, size, "%s/%s", origin, fileName);
  if (length < 0) {
    *error = kErrorFileNotFound;
    return 0;
  }
  if (static_cast<uint32_t>(length) >= size) {
    *error = kErrorInsufficientBuffer;
    return size;
  }
  *error = 0;
  return static_cast<uint32_t>(length);
}

// A started thread: what it runs until it begins, then its pthread_t.
struct ThreadObject {
  void (*entry)(void*);
  void* argument;
  pthread_t thread;
};

namespace {

void* RunThreadObject(void* parameter) {
  auto* thread = static_cast<ThreadObject*>(parameter);
  thread->entry(thread->argument);
  return nullptr;
}

}  // namespace

ThreadHandle StartThread(void (*entry)(void*), void* argument, ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kStartThread, error)) return nullptr;
  auto* thread = new (std::nothrow) ThreadObject{entry, argument, {}};
  if (thread == nullptr) {
    *error = kErrorNotEnoughMemory;
    return nullptr;
  }
  const int result = pthread_create(&thread->thread, nullptr, &RunThreadObject, thread);
  *error = ErrorFromErrno(result);
  if (result != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void JoinThread(ThreadHandle thread) noexcept {
  if (thread == nullptr) return;
  pthread_join(thread->thread, nullptr);
  delete thread;
}

LibraryHandle LoadLibraryAt(const char* path, ErrorCode* error) noexcept {
  t_loadFailureReason[0] = '\0';
  if (InjectedFailure(Operation::kLoadLibrary, error)) return nullptr;
  // dlopen opens whatever the name points at and blocks on a FIFO: look
  // first. A path that cannot be looked at is left to dlopen, whose reason
  // says why.
  struct stat status {};
  if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
    char reason[320];
    std::snprintf(reason, sizeof reason, "%.256s: not a regular file", path);
    KeepLoadFailureReason(reason);
    *error = kErrorBadExeFormat;
    return nullptr;
  }
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlopen gives no code, only text; a missing or unloadable module maps
    // to the Windows "module not found", the text is kept for the log.
    KeepLoadFailureReason(dlerror());
    *error = kErrorModuleNotFound;
    return nullptr;
  }
  *error = 0;
  return static_cast<LibraryHandle>(library);
}

const char* LastLoadFailureReason() noexcept {
  return t_loadFailureReason[0] != '\0' ? t_loadFailureReason : nullptr;
}

void* FindEntryPoint(LibraryHandle library, const char* name) noexcept {
  ErrorCode ignored = 0;
  if (InjectedFailure(Operation::kFindEntryPoint, &ignored)) return nullptr;
  return dlsym(library, name);
}

void FreeLibraryModule(LibraryHandle library) noexcept { dlclose(library); }

EventHandle CreateManualResetEvent(ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kCreateEvent, error)) return nullptr;
  auto* event = new (std::nothrow) EventObject;
  *error = event == nullptr ? kErrorNotEnoughMemory : 0;
  return event;
}

void SignalEvent(EventHandle event) noexcept {
  {
    std::lock_guard<std::mutex> lock(event->mutex);
    event->isSignalled = true;
  }
  event->signalled.notify_all();
}

void ResetEvent(EventHandle event) noexcept {
  std::lock_guard<std::mutex> lock(event->mutex);
  event->isSignalled = false;
}

bool WaitForEvent(EventHandle event, ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kWait, error)) return false;
  std::unique_lock<std::mutex> lock(event->mutex);
  event->signalled.wait(lock, [event] { return event->isSignalled; });
  *error = 0;
  return true;
}

WaitResult WaitForEventFor(EventHandle event, uint32_t milliseconds, ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kWait, error)) return WaitResult::kFailed;
  std::unique_lock<std::mutex> lock(event->mutex);
  const bool signalled = event->signalled.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                   [event] { return event->isSignalled; });
  *error = 0;
  return signalled ? WaitResult::kSignalled : WaitResult::kTimedOut;
}

void CloseEvent(EventHandle event) noexcept { delete event; }

void WriteDebugLine(const char* text) noexcept {
  // One write per line, so lines from several threads do not mix.
  char newline = '\n';
  // writev only reads the parts; iovec has no const member.
  iovec parts[2] = {{const_cast<char*>(text), std::strlen(text)},  // NOLINT(*-const-cast)
                    {&newline, 1}};
  ssize_t ignored = writev(STDERR_FILENO, parts, 2);
  (void)ignored;
}

}  // namespace vxa::platform
