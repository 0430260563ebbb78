#ifndef VXA_TOOLKIT_SYSTEM_HOSTLIBRARY_H_
#define VXA_TOOLKIT_SYSTEM_HOSTLIBRARY_H_

// A library loaded at run time by its path, as a video host loads
// VXASolution or an engine, and as the library loads its engines: through
// the platform layer's loader (platform::LoadLibraryAt), so only a regular
// file is loaded and its own imports are found in its folder and the
// system's, never in the working directory or PATH. Paths are UTF-8 on
// every platform, relative ones taken from the working directory.
//
//   vxa::tools::HostLibrary engine;
//   std::string error;
//   if (!engine.Open(vxa::tools::LibraryPathIn(folder, "Orvex"), &error)) return Fail(error);
//   auto create = engine.Find<void* (*)()>("qelOrvex_initialize");  // null when missing

#include <string>

#include "platform/Platform.h"

namespace vxa::tools {

// The file name ending of a loadable library on this platform.
using platform::kLibrarySuffix;

// "FOLDER/NAME.so" or "FOLDER\NAME.dll"; an empty |folder| is the working
// directory's.
std::string LibraryPathIn(const std::string& folder, const std::string& baseName);

class HostLibrary {
 public:
  HostLibrary() = default;

  // Loads the library at |path| in place of any loaded before. On failure
  // returns false with a one-line reason in |error|: "cannot load PATH: ...".
  bool Open(const std::string& path, std::string* error);
  [[nodiscard]] bool IsOpen() const { return static_cast<bool>(module_); }
  // Unloads; nothing found through this library may be called afterwards.
  void Close();

  // The address of the export |name|; null when it is missing or nothing is
  // loaded.
  void* FindSymbol(const char* name) const;
  template <typename Function>
  Function Find(const char* name) const {
    return reinterpret_cast<Function>(FindSymbol(name));
  }

 private:
  platform::UniqueLibrary module_;
};

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SYSTEM_HOSTLIBRARY_H_
