#ifndef VXA_PLATFORM_PLATFORM_H_
#define VXA_PLATFORM_PLATFORM_H_

// The operating-system services the library uses, one small function each.
// platform/win32/ and platform/posix/ implement this header; the build picks
// one. Error codes are captured right after the failing call and returned as
// values, with the Windows numbering on every platform.

#include <cstdint>

#include "platform/UniqueHandle.h"

namespace vxa::platform {

struct LibraryObject;
struct EventObject;
struct SettingsKeyObject;
struct ThreadObject;
using LibraryHandle = LibraryObject*;
using EventHandle = EventObject*;
using SettingsKeyHandle = SettingsKeyObject*;
using ThreadHandle = ThreadObject*;

// The one error type of this layer: a Windows error number, which every
// platform reports, 0 for success. Functions return it, or write it through an
// |error| parameter where they return something else. POSIX code maps errno
// through ErrorFromErrno() (platform/posix/ErrnoStatus.h) and nowhere else.
using ErrorCode = uint32_t;

constexpr ErrorCode kErrorSuccess = 0;
constexpr ErrorCode kErrorFileNotFound = 2;          // ERROR_FILE_NOT_FOUND
constexpr ErrorCode kErrorTooManyOpenFiles = 4;      // ERROR_TOO_MANY_OPEN_FILES
constexpr ErrorCode kErrorAccessDenied = 5;          // ERROR_ACCESS_DENIED
constexpr ErrorCode kErrorNotEnoughMemory = 8;       // ERROR_NOT_ENOUGH_MEMORY
constexpr ErrorCode kErrorGeneralFailure = 31;       // ERROR_GEN_FAILURE
constexpr ErrorCode kErrorInvalidParameter = 87;     // ERROR_INVALID_PARAMETER
constexpr ErrorCode kErrorInsufficientBuffer = 122;  // ERROR_INSUFFICIENT_BUFFER
constexpr ErrorCode kErrorModuleNotFound = 126;      // ERROR_MOD_NOT_FOUND
constexpr ErrorCode kErrorFileNameTooLong = 206;     // ERROR_FILENAME_EXCED_RANGE
constexpr ErrorCode kErrorBadExeFormat = 193;        // ERROR_BAD_EXE_FORMAT
constexpr ErrorCode kErrorFileTooLarge = 223;        // ERROR_FILE_TOO_LARGE
constexpr ErrorCode kErrorMoreData = 234;            // ERROR_MORE_DATA
constexpr ErrorCode kErrorKeyDeleted = 1018;         // ERROR_KEY_DELETED
constexpr ErrorCode kErrorNoSystemResources = 1450;  // ERROR_NO_SYSTEM_RESOURCES

// One unit of a file path as the system's own calls take it: UTF-16 on
// Windows, so that any folder name works whatever the code page; bytes
// elsewhere.
#if defined(_WIN32)
using PathChar = wchar_t;
#else
using PathChar = char;
#endif

// The separator before the file name in a module path, and the file name
// ending of a loadable library (".dll", ".so"); both plain ASCII.
extern const char kPathSeparator;
extern const char kLibrarySuffix[];

// --- This library's own module --------------------------------------------

// Records the module handle the loader gives the library's entry routine.
// A no-op where the platform finds the module from an address instead.
void SetOwnModule(void* module) noexcept;

// Writes the full, absolute path of this library's file into |buffer| (|size|
// units) and returns its length. A path that does not fit comes back
// truncated with the length |size| and *error = kErrorInsufficientBuffer; 0
// means failure.
uint32_t GetOwnModulePath(PathChar* buffer, uint32_t size, ErrorCode* error) noexcept;

// --- Run-time libraries -----------------------------------------------------

// Loads the library at a full |path|; null on failure, with *error set. Only
// a regular file is loaded. Its own imports are looked for in its folder and
// the system's, never in the working directory or a search path.
LibraryHandle LoadLibraryAt(const PathChar* path, ErrorCode* error) noexcept;
#if defined(_WIN32)
// The same for a UTF-8 |path|, for tools and tests that keep paths as UTF-8.
LibraryHandle LoadLibraryAt(const char* path, ErrorCode* error) noexcept;
#endif
// The loader's own words on why the last LoadLibraryAt on this thread failed
// (a missing dependency, a wrong architecture), or null where the system
// gives only the error number.
const char* LastLoadFailureReason() noexcept;
// The address of the exported |name|, or null.
void* FindEntryPoint(LibraryHandle library, const char* name) noexcept;
void FreeLibraryModule(LibraryHandle library) noexcept;

// --- Events -----------------------------------------------------------------

// An unnamed manual-reset event, not signalled; null on failure, *error set.
EventHandle CreateManualResetEvent(ErrorCode* error) noexcept;
void SignalEvent(EventHandle event) noexcept;
// Makes |event| unsignalled again.
void ResetEvent(EventHandle event) noexcept;
// Waits with no time limit; false on failure, with *error set.
bool WaitForEvent(EventHandle event, ErrorCode* error) noexcept;

enum class WaitResult { kSignalled, kTimedOut, kFailed };
// Waits at most |milliseconds| (0: only looks); kFailed with *error set.
//
//   if (WaitForEventFor(stop, 100, &error) == WaitResult::kTimedOut) Apply();
WaitResult WaitForEventFor(EventHandle event, uint32_t milliseconds, ErrorCode* error) noexcept;
void CloseEvent(EventHandle event) noexcept;

// --- Threads ------------------------------------------------------------------
// The system's own threads. On Windows the C++ runtime's (std::thread, and
// std::condition_variable on the thread that waits) come from winpthreads,
// linked into the DLL, which never gives back the thread-local slot and
// records it takes: a host that freed the library after use lost about 1.3 KB
// and a slot each time, and after some 1,080 loads the process aborted.

// Runs |entry|(|argument|) on a new thread; null on failure, *error set.
ThreadHandle StartThread(void (*entry)(void* argument), void* argument, ErrorCode* error) noexcept;
// Waits for the thread to end and releases it; null is ignored.
void JoinThread(ThreadHandle thread) noexcept;

// --- Machine-wide settings store ------------------------------------------
// Keys are backslash-separated paths under the machine root; every call
// returns its error, kErrorSuccess for success.

// Opens |path| for reading.
ErrorCode OpenSettingsKey(const char16_t* path, SettingsKeyHandle* key) noexcept;
// Reads value |name| into |data|, which has room for *size bytes; *size
// becomes the value's byte size. With a null |data| only the size is asked.
// Too small a buffer gives kErrorMoreData, a missing value kErrorFileNotFound.
ErrorCode QuerySettingsValue(SettingsKeyHandle key, const char16_t* name, void* data,
                             uint32_t* size) noexcept;
// Arms a one-shot notification of value changes anywhere in the key's tree.
// Arming leaves |event| unsignalled; the next change signals it.
ErrorCode ArmSettingsChangeNotification(SettingsKeyHandle key, EventHandle event) noexcept;
void CloseSettingsKey(SettingsKeyHandle key) noexcept;

// --- Diagnostics ------------------------------------------------------------

// Sends one line to the debugger output channel (stderr where there is none).
void WriteDebugLine(const char* text) noexcept;

using UniqueLibrary = UniqueHandle<LibraryHandle, &FreeLibraryModule>;
using UniqueEvent = UniqueHandle<EventHandle, &CloseEvent>;
using UniqueSettingsKey = UniqueHandle<SettingsKeyHandle, &CloseSettingsKey>;

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_PLATFORM_H_
