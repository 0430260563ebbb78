#ifndef VXA_ENGINES_ENGINELIBRARY_H_
#define VXA_ENGINES_ENGINELIBRARY_H_

#include <cstdint>

#include "platform/Platform.h"

namespace vxa {

// Names and messages of one engine library.
struct EngineLibraryInfo {
  const char* baseName;  // File name without the platform's library suffix.
  const char* createEntry;
  const char* destroyEntry;
  const char* loadFailedMessage;  // Takes the system error code.
  const char* createMissingMessage;
  const char* destroyMissingMessage;
  const char* createReturnedNullMessage;
};

extern const EngineLibraryInfo kFramingLibrary;
extern const EngineLibraryInfo kBackgroundLibrary;

// The full path of this library's file, with room to put an engine library's
// file name in place of its own. Engine libraries are only ever loaded from
// this folder, never through a search path. The path is kept in the system's
// own path units, so a folder of any name works.
class LibraryFolderPath {
 public:
  static constexpr uint32_t kCapacity = 256;  // Path units, terminator included.

  // Reads the module path; a path that does not fit is kept as unusable.
  LibraryFolderPath() noexcept;

  // Puts |baseName| and |suffix| (ASCII) after the folder and returns the
  // full path, or null with *error set when the folder is unknown or the
  // name does not fit.
  const platform::PathChar* PathOf(const char* baseName, const char* suffix,
                                   uint32_t* error) noexcept;

 private:
  platform::PathChar path_[kCapacity] = {};
  uint32_t nameOffset_ = 0;
  uint32_t readError_ = 0;  // Nonzero: the module path is unusable.
};

// Loads |info|'s library from |folder| into |library| and returns the engine
// its create entry point makes, or null after logging why there is none.
// *createFailed tells that the create entry point raised an error.
void* LoadEngine(const EngineLibraryInfo& info, LibraryFolderPath& folder,
                 platform::UniqueLibrary& library, bool* createFailed) noexcept;

// Destroys |engine| through |library|'s destroy entry point; logs a missing
// one, and an error the entry point raises.
void DestroyEngine(const EngineLibraryInfo& info, platform::LibraryHandle library,
                   void* engine) noexcept;

}  // namespace vxa

#endif  // VXA_ENGINES_ENGINELIBRARY_H_
