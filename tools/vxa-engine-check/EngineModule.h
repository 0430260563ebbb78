#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_ENGINEMODULE_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_ENGINEMODULE_H_

// An engine library loaded as the solution library loads it: by its full
// path, its own imports found in its own folder, the entry points looked up
// by the names the library uses.

#include <string>

#include "engines/EngineLibrary.h"
#include "platform/Platform.h"

namespace vxa::enginecheck {

enum class EngineKind { kFraming, kBackground };

const EngineLibraryInfo& LibraryInfoOf(EngineKind kind);
// "framing" or "background".
const char* KindName(EngineKind kind);

class EngineModule {
 public:
  using CreateFunction = void* (*)();
  using DestroyFunction = void (*)(void*);

  EngineModule(EngineKind kind, std::string path) : kind_(kind), path_(std::move(path)) {}

  // False with a one-line |error| when the file does not load.
  bool Load(std::string* error);

  [[nodiscard]] EngineKind kind() const { return kind_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  // The file name the library looks for beside itself, e.g. "Orvex.dll".
  [[nodiscard]] std::string ExpectedFileName() const;
  [[nodiscard]] std::string FileName() const;
  // Null when the library does not export it.
  [[nodiscard]] CreateFunction create() const { return create_; }
  [[nodiscard]] DestroyFunction destroy() const { return destroy_; }

 private:
  EngineKind kind_;
  std::string path_;
  platform::UniqueLibrary library_;
  CreateFunction create_ = nullptr;
  DestroyFunction destroy_ = nullptr;
};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_ENGINEMODULE_H_
