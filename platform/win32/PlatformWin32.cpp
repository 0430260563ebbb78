// Win32 implementation of Platform.h: one Windows call per operation.
#include <windows.h>

#include <new>

#include "platform/FaultInjection.h"
#include "platform/Platform.h"

namespace vxa::platform {
namespace {

// While this is null, GetModuleFileNameW names the process's executable instead of the library, so
// SetOwnModule has to run before GetOwnModulePath.
HMODULE g_ownModule = nullptr;

HMODULE AsModule(LibraryHandle library) { return reinterpret_cast<HMODULE>(library); }

// What a new thread runs, handed over through CreateThread's one argument.
struct ThreadStart {
  void (*entry)(void*);
  void* argument;
};

// Copies the start block and frees it before calling entry, so nothing is lost even if entry ends
// the thread without returning.
DWORD WINAPI RunThreadStart(LPVOID parameter) {
  const ThreadStart start = *static_cast<ThreadStart*>(parameter);
  delete static_cast<ThreadStart*>(parameter);
  start.entry(start.argument);
  return 0;
}
HANDLE AsHandle(EventHandle event) { return reinterpret_cast<HANDLE>(event); }

}  // namespace

const char kPathSeparator = '\\';
const char kLibrarySuffix[] = ".dll";

void SetOwnModule(void* module) noexcept { g_ownModule = static_cast<HMODULE>(module); }

// Success is told by *error being 0, not by the return value: a truncated path also returns a
// nonzero length.
uint32_t GetOwnModulePath(wchar_t* buffer, uint32_t size, ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kModulePath, error)) return 0;
  DWORD length = GetModuleFileNameW(g_ownModule, buffer, size);
  // Windows XP leaves a full buffer unterminated without an error code.
  *error = (length == 0 || length >= size) ? GetLastError() : 0;
  // Covers the silent truncation: with size 260 and a longer path, length comes back as 260 and
  // the caller still gets an error.
  if (length >= size && *error == 0) *error = kErrorInsufficientBuffer;
  return length;
}

// Ownership of the start block passes to the new thread once CreateThread succeeds; RunThreadStart
// deletes it. The returned handle is the caller's to give to JoinThread.
ThreadHandle StartThread(void (*entry)(void*), void* argument, ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kStartThread, error)) return nullptr;
  auto* start = new (std::nothrow) ThreadStart{entry, argument};
  if (start == nullptr) {
    *error = kErrorNotEnoughMemory;
    return nullptr;
  }
  HANDLE thread = CreateThread(nullptr, 0, &RunThreadStart, start, 0, nullptr);
  *error = thread == nullptr ? GetLastError() : 0;
  // No thread will run to free the block. The error was read first because delete may change the
  // thread's last error.
  if (thread == nullptr) delete start;
  return reinterpret_cast<ThreadHandle>(thread);
}

// Waits without a time limit and then closes the handle, so a handle may be joined only once, and
// not by the thread it names.
void JoinThread(ThreadHandle thread) noexcept {
  if (thread == nullptr) return;
  WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
  CloseHandle(reinterpret_cast<HANDLE>(thread));
}

LibraryHandle LoadLibraryAt(const wchar_t* path, ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kLoadLibrary, error)) return nullptr;
  // The library's own imports come from its folder and the system's; the
  // working directory and PATH are never searched, so nothing planted there
  // is picked up.
  HMODULE module = LoadLibraryExW(
      path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  *error = module == nullptr ? GetLastError() : 0;
  return reinterpret_cast<LibraryHandle>(module);
}

// Takes UTF-8, converts it and hands over to the wide overload. Malformed UTF-8 is refused instead
// of being replaced with substitute characters, which would name another file.
LibraryHandle LoadLibraryAt(const char* path, ErrorCode* error) noexcept {
  // A length of -1 makes the count include the terminator, so 1024 units hold a path of at most
  // 1023.
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  wchar_t widePath[1024];
  if (units <= 0 || units > 1024 ||
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, widePath, units) != units) {
    *error = units <= 0 ? GetLastError() : kErrorFileNameTooLong;
    return nullptr;
  }
  return LoadLibraryAt(widePath, error);
}

// Windows gives the error number only.
const char* LastLoadFailureReason() noexcept { return nullptr; }

// Null is the only sign of failure; the reason, injected or real, is not passed on through the
// signature.
void* FindEntryPoint(LibraryHandle library, const char* name) noexcept {
  ErrorCode ignored = 0;
  if (InjectedFailure(Operation::kFindEntryPoint, &ignored)) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(AsModule(library), name));
}

void FreeLibraryModule(LibraryHandle library) noexcept {
  DWORD lastError = GetLastError();  // Releasing must not disturb a caller's error.
  FreeLibrary(AsModule(library));
  SetLastError(lastError);
}

// The event starts unsignalled. Being manual-reset, it stays signalled after a wait succeeds and
// releases all waiters until ResetEvent is called.
EventHandle CreateManualResetEvent(ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kCreateEvent, error)) return nullptr;
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  *error = event == nullptr ? GetLastError() : 0;
  return reinterpret_cast<EventHandle>(event);
}

void SignalEvent(EventHandle event) noexcept { SetEvent(AsHandle(event)); }

bool WaitForEvent(EventHandle event, ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kWait, error)) return false;
  if (WaitForSingleObject(AsHandle(event), INFINITE) == WAIT_FAILED) {
    *error = GetLastError();
    return false;
  }
  *error = 0;
  return true;
}

// The leading :: is needed: inside this namespace the plain name finds this function and hides the
// Windows one.
void ResetEvent(EventHandle event) noexcept { ::ResetEvent(AsHandle(event)); }

// A timeout is an outcome of its own and leaves *error at 0; only kFailed comes with an error.
// Zero milliseconds tests the event without waiting.
WaitResult WaitForEventFor(EventHandle event, uint32_t milliseconds, ErrorCode* error) noexcept {
  if (InjectedFailure(Operation::kWait, error)) return WaitResult::kFailed;
  *error = 0;
  switch (WaitForSingleObject(AsHandle(event), milliseconds)) {
    case WAIT_OBJECT_0:
      return WaitResult::kSignalled;
    case WAIT_TIMEOUT:
      return WaitResult::kTimedOut;
    default:
      *error = GetLastError();
      return WaitResult::kFailed;
  }
}

// Keeps the caller's last error across the close, as FreeLibraryModule does, so cleanup on a
// failure path does not hide the cause.
void CloseEvent(EventHandle event) noexcept {
  DWORD lastError = GetLastError();
  CloseHandle(AsHandle(event));
  SetLastError(lastError);
}

void WriteDebugLine(const char* text) noexcept { OutputDebugStringA(text); }

}  // namespace vxa::platform
