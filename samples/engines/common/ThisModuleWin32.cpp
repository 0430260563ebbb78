/*
 * Finds the loaded module from the address of a function inside it, so no file name is needed,
 * then either cuts its path down to the folder or pins it in the process.
 */
#include <windows.h>

#include <vector>

#include "samples/engines/common/ThisModule.h"

namespace vxa::samples {

std::string ThisModuleFolder() {
  HMODULE module = nullptr;
  // The reference count stays as it was, so the handle needs no FreeLibrary on any return path.
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&ThisModuleFolder), &module)) {
    return {};
  }
  // Long paths may exceed MAX_PATH: grow until the name fits.
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A truncated name returns the full buffer size, so only a strictly smaller length proves that
    // the whole path arrived.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  size_t slash = path.size();
  while (slash > 0 && path[slash - 1] != L'\\' && path[slash - 1] != L'/') --slash;
  if (slash == 0) return {};
  const int units = static_cast<int>(slash - 1);
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, path.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  // Given an explicit length, the conversion writes no terminator, so |bytes| is exactly the
  // folder's size.
  std::string folder(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), units, &folder[0], bytes, nullptr, nullptr);
  return folder;
}

bool PinThisModule() {
  HMODULE module = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            reinterpret_cast<LPCWSTR>(&PinThisModule), &module) != 0;
}

}  // namespace vxa::samples
