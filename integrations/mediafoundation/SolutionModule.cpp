/*
 * Loads VXASolution.dll from the folder of the effect's own module and looks up the two exported
 * functions that make and delete solution objects. Load has to return S_OK before Create or Delete
 * is used, because both call through the stored pointers without a check. The destructor unloads
 * the library, so solution objects must be deleted before it runs.
 */
#include "integrations/mediafoundation/SolutionModule.h"

#include <string>

#include "integrations/mediafoundation/EffectLog.h"
#include "integrations/mediafoundation/ModuleLifetime.h"
#include "integrations/mediafoundation/ModulePath.h"

namespace vxa::mf {
namespace {

constexpr wchar_t kSolutionFile[] = L"VXASolution.dll";

}  // namespace

SolutionModule::~SolutionModule() {
  if (module_ != nullptr) FreeLibrary(module_);
}

HRESULT SolutionModule::Load() noexcept {
  DWORD error = ERROR_SUCCESS;
  std::wstring path;
  try {
    path = ModuleFilePath(EffectModule(), &error);
    if (!path.empty()) path = FolderOf(path) + kSolutionFile;
  } catch (...) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (path.empty()) {
    LogEffectError("Cannot find the effect's own folder", error);
    return HRESULT_FROM_WIN32(error);
  }
  // The load-dir flag requires a full path, which the folder prefix supplies.
  module_ = LoadLibraryExW(path.c_str(), nullptr,
                           LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (module_ == nullptr) {
    // Read before logging, since Windows calls made there could replace the thread's last error.
    error = GetLastError();
    LogEffectError("Cannot load VXASolution.dll from the effect's folder: LoadLibraryExW", error);
    return HRESULT_FROM_WIN32(error);
  }
  create_ = reinterpret_cast<decltype(&createSolution)>(
      reinterpret_cast<void*>(GetProcAddress(module_, "createSolution")));
  delete_ = reinterpret_cast<decltype(&deleteSolution)>(
      reinterpret_cast<void*>(GetProcAddress(module_, "deleteSolution")));
  if (create_ == nullptr || delete_ == nullptr) {
    LogEffectError("VXASolution.dll lacks createSolution or deleteSolution: GetProcAddress",
                   ERROR_PROC_NOT_FOUND);
    return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  return S_OK;
}

}  // namespace vxa::mf
