/*
 * Loads an engine library from its full path and looks up the create and destroy entry points
 * under the names that belong to its kind. Load has to come before create() and destroy() are of
 * use, as both give null until then.
 */
#include "tools/vxa-engine-check/EngineModule.h"

#include <filesystem>
#include <system_error>

namespace vxa::enginecheck {

const EngineLibraryInfo& LibraryInfoOf(EngineKind kind) {
  return kind == EngineKind::kFraming ? kFramingLibrary : kBackgroundLibrary;
}

const char* KindName(EngineKind kind) {
  return kind == EngineKind::kFraming ? "framing" : "background";
}

std::string EngineModule::ExpectedFileName() const {
  return std::string(LibraryInfoOf(kind_).baseName) + platform::kLibrarySuffix;
}

std::string EngineModule::FileName() const {
  return std::filesystem::u8path(path_).filename().u8string();
}

bool EngineModule::Load(std::string* error) {
  // The library loads engines by full path only; so does the check.
  std::error_code ignored;
  const std::string full =
      std::filesystem::absolute(std::filesystem::u8path(path_), ignored).u8string();
  uint32_t loadError = 0;
  library_.reset(platform::LoadLibraryAt(full.c_str(), &loadError));
  if (!library_) {
    // The platform may have no reason to give; the message then ends after the error number.
    const char* reason = platform::LastLoadFailureReason();
    *error = "cannot load " + full + " (error " + std::to_string(loadError) + ")" +
             (reason != nullptr ? std::string(": ") + reason : std::string());
    return false;
  }
  const EngineLibraryInfo& info = LibraryInfoOf(kind_);
  // A missing entry point does not fail the load: the pointer is null and Load still returns true,
  // which lets the entry checks name the export that is absent.
  create_ =
      reinterpret_cast<CreateFunction>(platform::FindEntryPoint(library_.get(), info.createEntry));
  destroy_ = reinterpret_cast<DestroyFunction>(
      platform::FindEntryPoint(library_.get(), info.destroyEntry));
  return true;
}

}  // namespace vxa::enginecheck
