/*
 * Finds a module's file path and cuts a path down to its folder.
 */
#include "integrations/mediafoundation/ModulePath.h"

namespace vxa::mf {

std::wstring ModuleFilePath(HMODULE module, DWORD* error) {
  constexpr size_t kLongestPath = 32768;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      *error = GetLastError();
      return {};
    }
    // A length equal to the buffer's size means a cut path, so the buffer doubles from 260
    // characters, up to 33280, before giving up.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= kLongestPath) {
      *error = ERROR_FILENAME_EXCED_RANGE;
      return {};
    }
    path.resize(path.size() * 2);
  }
}

std::wstring FolderOf(const std::wstring& path) {
  // A path without a separator gives an empty string.
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace vxa::mf
