#include "integrations/mediafoundation/LibraryBesideEffect.h"

#include <string>

#include "integrations/mediafoundation/EffectLog.h"
#include "toolkit/system/ModuleFolder.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::mf {

HRESULT OpenSolutionBesideEffect(tools::SolutionLibrary* library) noexcept {
  platform::ErrorCode error = 0;
  try {
    std::wstring folder = tools::FolderOf(tools::OwnModulePath(&error));
    if (folder.empty()) {
      LogEffectError("Cannot find the effect's own folder: GetModuleFileNameW", error);
      return HRESULT_FROM_WIN32(error);
    }
    folder.pop_back();  // The separator: the loader puts its own.
    std::string reason;
    if (!library->Open(tools::Utf8FromWide(folder), &reason)) {
      // The loader's last error, still the thread's: nothing after the
      // failed load calls the system. A missing export leaves none.
      error = GetLastError();
      LogEffectLine(reason.c_str());
      return HRESULT_FROM_WIN32(error != ERROR_SUCCESS ? error : ERROR_PROC_NOT_FOUND);
    }
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace vxa::mf
