#include "engines/EngineLibrary.h"

#include <cstring>

#include "diag/Log.h"

namespace vxa {
namespace {

using CreateEngineFunction = void* (*)();
using DestroyEngineFunction = void (*)(void*);

}  // namespace

const EngineLibraryInfo kFramingLibrary = {
    "Orvex",
    "qelOrvex_initialize",
    "qelOrvex_destroy",
    "[jxv] Orvex.dll handle == false (%d)",
    "[jxv] qelOrvexInit == false",
    "[jxv] qelOrvexDestroy == false",
};

const EngineLibraryInfo kBackgroundLibrary = {
    "Brevane",
    "qelBrevaneWrapper_initialize",
    "qelBrevaneWrapper_destroy",
    "[jxv] Brevne.dll handle == false (%d)",
    "[jxv] qelBrevaneInit == false",
    "[jxv] qelBrevaneDestroy == false",
};

LibraryFolderPath::LibraryFolderPath() noexcept {
  uint32_t length = platform::GetOwnModulePath(path_, kCapacity, &readError_);
  if (length == 0 || length >= kCapacity) {
    // A cut path names some other folder: never load from it.
    if (readError_ == 0) readError_ = platform::kErrorInsufficientBuffer;
    return;
  }
  const char* separator = std::strrchr(path_, platform::kPathSeparator);
  if (separator == nullptr) {
    readError_ = platform::kErrorFileNotFound;  // Not a full path.
    return;
  }
  nameOffset_ = static_cast<uint32_t>(separator - path_) + 1;
}

const char* LibraryFolderPath::PathOf(const char* baseName, const char* suffix,
                                      uint32_t* error) noexcept {
  if (readError_ != 0) {
    *error = readError_;
    return nullptr;
  }
  size_t room = kCapacity - nameOffset_;
  size_t baseLength = std::strlen(baseName);
  size_t suffixLength = std::strlen(suffix);
  if (baseLength + suffixLength >= room) {
    *error = platform::kErrorFileNameTooLong;
    return nullptr;
  }
  char* name = path_ + nameOffset_;
  std::memcpy(name, baseName, baseLength);
  std::memcpy(name + baseLength, suffix, suffixLength + 1);
  *error = 0;
  return path_;
}

void* LoadEngine(const EngineLibraryInfo& info, LibraryFolderPath& folder,
                 platform::UniqueLibrary& library, bool* createFailed) noexcept {
  *createFailed = false;
  uint32_t error = 0;
  const char* path = folder.PathOf(info.baseName, platform::kLibrarySuffix, &error);
  if (path != nullptr) library.reset(platform::LoadLibraryAt(path, &error));
  if (!library) {
    LogError(info.loadFailedMessage, static_cast<int>(error));
    LogError("%s", info.createMissingMessage);
    return nullptr;
  }
  auto create = reinterpret_cast<CreateEngineFunction>(
      platform::FindEntryPoint(library.get(), info.createEntry));
  if (create == nullptr) {
    LogError("%s", info.createMissingMessage);
    return nullptr;
  }
  try {
    return create();
  } catch (...) {
    LogError("[jxv] Error in %s", info.createEntry);
    *createFailed = true;
    return nullptr;
  }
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
  if (engine != nullptr) destroy(engine);
}

}  // namespace vxa
