/*
 * Chooses the registry root for the settings paths: the machine key itself, or in a test build a
 * key created under it from a name in the environment.
 */
#include <cwchar>

#include "platform/win32/SettingsRootKey.h"

namespace vxa::platform {
namespace {

#if defined(VXA_SETTINGS_TEST_ROOT)
HKEY OpenTestRoot() noexcept {
  constexpr wchar_t kTestStores[] = L"SOFTWARE\\VXASolution test stores\\";
  constexpr DWORD kNameUnits = 128;
  wchar_t path[sizeof kTestStores / sizeof(wchar_t) + kNameUnits] = {};
  std::wcscpy(path, kTestStores);
  wchar_t* const name = path + std::wcslen(kTestStores);
  const DWORD units = GetEnvironmentVariableW(L"VXA_SETTINGS_TEST_ROOT", name, kNameUnits);
  // Zero means unset or empty, and 128 or more means the name did not fit. A backslash would nest
  // the tree deeper.
  if (units == 0 || units >= kNameUnits || std::wcschr(name, L'\\') != nullptr) {
    return HKEY_LOCAL_MACHINE;
  }
  HKEY root = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &root, nullptr) != ERROR_SUCCESS) {
    return HKEY_LOCAL_MACHINE;
  }
  return root;  // Kept for the process's life.
}
#endif

}  // namespace

HKEY SettingsRootKey() noexcept {
#if defined(VXA_SETTINGS_TEST_ROOT)
  // The static is initialised once, even with several threads calling, so later changes to the
  // environment have no effect.
  static const HKEY root = OpenTestRoot();
  return root;
#else
  return HKEY_LOCAL_MACHINE;
#endif
}

}  // namespace vxa::platform
