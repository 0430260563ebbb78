/*
 * Loads engine libraries from this module's own folder and makes and destroys their engines
 * through entry points found by name. LibraryFolderPath keeps the module's path, and PathOf
 * replaces the file name in it; LoadEngine hands the result to the loader, then finds and calls
 * the create entry. DestroyEngine does the same with the destroy entry, so the library must still
 * be loaded then. Both entry points are called inside CallStoppingExceptions, and failures are
 * logged, not thrown.
 */
#include "engines/EngineLibrary.h"

#include <cstring>

#include "diag/Log.h"
#include "platform/ExceptionBarrier.h"

namespace vxa {
namespace {

using CreateEngineFunction = void* (*)();
using DestroyEngineFunction = void (*)(void*);

// The position of the last |separator| in |path|, or -1.
int32_t LastSeparator(const platform::PathChar* path, uint32_t length, char separator) {
  // Counts down from one past the index, since an unsigned index tested with >= 0 would never end
  // the loop. For "/a/b" and '/' it returns 2.
  for (uint32_t at = length; at > 0; --at) {
    if (path[at - 1] == static_cast<platform::PathChar>(separator))
      return static_cast<int32_t>(at - 1);
  }
  return -1;
}

}  // namespace

const EngineLibraryInfo kFramingLibrary = {
    "Orvex",
    "qelOrvex_initialize",
    "qelOrvex_destroy",
    "[jxv] Orvex.dll handle == false (%d)",
    "[jxv] qelOrvexInit == false",
    "[jxv] qelOrvexDestroy == false",
    "[jxv] qelOrvexInit returned null",
};

const EngineLibraryInfo kBackgroundLibrary = {
    "Brevane",
    "qelBrevaneWrapper_initialize",
    "qelBrevaneWrapper_destroy",
    "[jxv] Brevne.dll handle == false (%d)",
    "[jxv] qelBrevaneInit == false",
    "[jxv] qelBrevaneDestroy == false",
    "[jxv] qelBrevaneInit returned null",
};

LibraryFolderPath::LibraryFolderPath() noexcept {
  uint32_t length = platform::GetOwnModulePath(path_, kCapacity, &readError_);
  if (length == 0 || length >= kCapacity) {
    // A cut path names some other folder: never load from it.
    if (readError_ == 0) readError_ = platform::kErrorInsufficientBuffer;
    return;
  }
  int32_t separator = LastSeparator(path_, length, platform::kPathSeparator);
  if (separator < 0) {
    readError_ = platform::kErrorFileNotFound;  // Not a full path.
    return;
  }
  // With "/a/b.so" the separator is at 2 and the name starts at 3, so PathOf keeps the folder and
  // its separator.
  nameOffset_ = static_cast<uint32_t>(separator) + 1;
}

const platform::PathChar* LibraryFolderPath::PathOf(const char* baseName, const char* suffix,
                                                    uint32_t* error) noexcept {
  if (readError_ != 0) {
    *error = readError_;
    return nullptr;
  }
  size_t room = kCapacity - nameOffset_;
  size_t baseLength = std::strlen(baseName);
  size_t suffixLength = std::strlen(suffix);
  // The >= keeps one unit for the terminator: at offset 3 the room is 253, so base name and suffix
  // may take 252 together.
  if (baseLength + suffixLength >= room) {
    *error = platform::kErrorFileNameTooLong;
    return nullptr;
  }
  platform::PathChar* name = path_ + nameOffset_;
  for (size_t at = 0; at < baseLength; ++at)
    *name++ = static_cast<platform::PathChar>(baseName[at]);
  // The <= copies the suffix's terminating zero too, which ends the path even where a longer name
  // stood before.
  for (size_t at = 0; at <= suffixLength; ++at)
    *name++ = static_cast<platform::PathChar>(suffix[at]);
  *error = 0;
  // This points into path_, and the next PathOf call overwrites it, so use it before asking for
  // another name.
  return path_;
}

void* LoadEngine(const EngineLibraryInfo& info, LibraryFolderPath& folder,
                 platform::UniqueLibrary& library, bool* createFailed) noexcept {
  *createFailed = false;
  uint32_t error = 0;
  const platform::PathChar* path = folder.PathOf(info.baseName, platform::kLibrarySuffix, &error);
  // Without a path the loader is skipped, and error still holds PathOf's code for the log line
  // below.
  if (path != nullptr) library.reset(platform::LoadLibraryAt(path, &error));
  if (!library) {
    LogError(info.loadFailedMessage, static_cast<int>(error));
    // Where the loader says why (a missing dependency, a wrong architecture),
    // that is what an administrator needs.
    const char* reason = path != nullptr ? platform::LastLoadFailureReason() : nullptr;
    if (reason != nullptr) LogError("[jxv] %s", reason);
    LogError("%s", info.createMissingMessage);
    return nullptr;
  }
  auto create = reinterpret_cast<CreateEngineFunction>(
      platform::FindEntryPoint(library.get(), info.createEntry));
  if (create == nullptr) {
    LogError("%s", info.createMissingMessage);
    return nullptr;
  }
  void* engine = nullptr;
  auto makeEngine = [&] { engine = create(); };
  if (!platform::CallStoppingExceptions(makeEngine)) {
    // Of the null results only this one sets createFailed; the library stays loaded in the
    // caller's handle.
    LogError("[jxv] Error in %s", info.createEntry);
    *createFailed = true;
    return nullptr;
  }
  // The feature stays off; say so rather than leave it silently.
  if (engine == nullptr) LogError("%s", info.createReturnedNullMessage);
  return engine;
}

void DestroyEngine(const EngineLibraryInfo& info, platform::LibraryHandle library,
                   void* engine) noexcept {
  // A library that did not load has no entry points to look up.
  auto destroy = library == nullptr ? nullptr
                                    : reinterpret_cast<DestroyEngineFunction>(
                                          platform::FindEntryPoint(library, info.destroyEntry));
  if (destroy == nullptr) {
    LogError("%s", info.destroyMissingMessage);
    return;
  }
  // Checked after the lookup, so a missing destroy entry is logged even when there is no engine to
  // destroy.
  if (engine == nullptr) return;
  auto destroyEngine = [&] { destroy(engine); };
  // The engine is gone as far as this library can tell; deletion goes on.
  if (!platform::CallStoppingExceptions(destroyEngine)) {
    LogError("[jxv] Error in %s", info.destroyEntry);
  }
}

}  // namespace vxa
