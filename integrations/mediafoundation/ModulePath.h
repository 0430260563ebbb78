#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_MODULEPATH_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_MODULEPATH_H_

#include <windows.h>

#include <string>

namespace vxa::mf {

// The full path of |module|'s file, however long; empty on failure, with
// *error set. A truncated path is never returned.
std::wstring ModuleFilePath(HMODULE module, DWORD* error);

// |path| up to and including its last separator.
std::wstring FolderOf(const std::wstring& path);

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_MODULEPATH_H_
