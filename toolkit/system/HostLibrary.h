#ifndef VXA_TOOLKIT_SYSTEM_HOSTLIBRARY_H_
#define VXA_TOOLKIT_SYSTEM_HOSTLIBRARY_H_

// A library loaded at run time by its full path, as a video host loads
// VXASolution or an engine: on Windows with LoadLibraryExW, so the library's
// own imports are found in its folder and the system's and never in the
// working directory or PATH; elsewhere with dlopen, its symbols kept local.
// Paths are UTF-8 on every platform. For tools, tests, benchmarks and
// integrations; the library itself loads through platform/.
//
//   vxa::tools::HostLibrary engine;
//   std::string error;
//   if (!engine.Open(vxa::tools::LibraryPathIn(folder, "Orvex"), &error)) return Fail(error);
//   auto create = engine.Find<void* (*)()>("qelOrvex_initialize");  // null when missing

#include <string>

namespace vxa::tools {

// The file name ending of a loadable library on this platform.
#if defined(_WIN32)
inline constexpr char kLibrarySuffix[] = ".dll";
#else
inline constexpr char kLibrarySuffix[] = ".so";
#endif

// "FOLDER/NAME.so" or "FOLDER\NAME.dll"; an empty |folder| is the working
// directory's.
std::string LibraryPathIn(const std::string& folder, const std::string& baseName);

class HostLibrary {
 public:
  HostLibrary() = default;
  ~HostLibrary() { Close(); }
  HostLibrary(HostLibrary&& other) noexcept;
  HostLibrary& operator=(HostLibrary&& other) noexcept;
  HostLibrary(const HostLibrary&) = delete;
  HostLibrary& operator=(const HostLibrary&) = delete;

  // Loads the library at |path| in place of any loaded before. On failure
  // returns false with a one-line reason in |error|: "cannot load PATH: ...".
  bool Open(const std::string& path, std::string* error);
  bool IsOpen() const { return module_ != nullptr; }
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
  void* module_ = nullptr;
};

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SYSTEM_HOSTLIBRARY_H_
