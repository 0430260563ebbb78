// POSIX implementation of Platform.h, apart from the settings store.
#include <dlfcn.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "platform/Platform.h"
#include "platform/posix/EventPosix.h"

namespace vxa::platform {

const char kPathSeparator = '/';
const char kLibrarySuffix[] = ".so";

void SetOwnModule(void* /*module*/) noexcept {}

uint32_t GetOwnModulePath(char* buffer, uint32_t size, uint32_t* error) noexcept {
  Dl_info info{};
  // Any address inside this library names the file it was loaded from.
  if (dladdr(reinterpret_cast<void*>(&GetOwnModulePath), &info) == 0 || info.dli_fname == nullptr ||
      size == 0) {
    *error = kErrorFileNotFound;
    return 0;
  }
  size_t length = std::strlen(info.dli_fname);
  if (length >= size) {
    std::memcpy(buffer, info.dli_fname, size - 1);
    buffer[size - 1] = '\0';
    *error = kErrorInsufficientBuffer;
    return size;
  }
  std::memcpy(buffer, info.dli_fname, length + 1);
  *error = 0;
  return static_cast<uint32_t>(length);
}

LibraryHandle LoadLibraryAt(const char* path, uint32_t* error) noexcept {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  // dlopen gives no code, only text; a missing or unloadable module maps to
  // the Windows "module not found".
  *error = library == nullptr ? kErrorModuleNotFound : 0;
  return static_cast<LibraryHandle>(library);
}

void* FindEntryPoint(LibraryHandle library, const char* name) noexcept {
  return dlsym(library, name);
}

void FreeLibraryModule(LibraryHandle library) noexcept { dlclose(library); }

EventHandle CreateManualResetEvent(uint32_t* error) noexcept {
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

bool WaitForEvent(EventHandle event, uint32_t* error) noexcept {
  std::unique_lock<std::mutex> lock(event->mutex);
  event->signalled.wait(lock, [event] { return event->isSignalled; });
  *error = 0;
  return true;
}

void CloseEvent(EventHandle event) noexcept { delete event; }

void SleepMilliseconds(uint32_t milliseconds) noexcept {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void WriteDebugLine(const char* text) noexcept {
  // One write per line, so lines from several threads do not mix.
  char newline = '\n';
  iovec parts[2] = {{const_cast<char*>(text), std::strlen(text)}, {&newline, 1}};
  ssize_t ignored = writev(STDERR_FILENO, parts, 2);
  (void)ignored;
}

}  // namespace vxa::platform
