/*
 * Resolves a settings path to the string handed to the registry calls: the caller's own pointer,
 * or in a test build a copy with a prefix, held inside the object.
 */
#include <windows.h>

#include <cwchar>

#include "platform/win32/MachineKeyPath.h"

namespace vxa::platform {

#if defined(VXA_SETTINGS_TEST_ROOT)
// Without a test name path_ is the caller's pointer, so that string must outlive the object.
MachineKeyPath::MachineKeyPath(const wchar_t* path) noexcept : path_(path) {
  constexpr wchar_t kTestStores[] = L"SOFTWARE\\VXASolution test stores\\";
  constexpr size_t kPrefixUnits = sizeof kTestStores / sizeof(wchar_t) - 1;
  wchar_t* const name = within_ + kPrefixUnits;
  const auto room = static_cast<DWORD>(kUnits - kPrefixUnits);
  const DWORD nameUnits = GetEnvironmentVariableW(L"VXA_SETTINGS_TEST_ROOT", name, room);
  if (nameUnits == 0) return;  // Unset: the real key.
  const size_t pathUnits = std::wcslen(path);
  // A return of room or more means the name was not stored. The prefix takes 33 units, so a
  // 10-unit name leaves at most 467 for the path: 33 + 10 + 1 + 467 = 511, plus the terminator.
  if (nameUnits >= room || std::wcschr(name, L'\\') != nullptr ||
      kPrefixUnits + nameUnits + 1 + pathUnits >= kUnits) {
    path_ = nullptr;
    return;
  }
  std::wmemcpy(within_, kTestStores, kPrefixUnits);
  name[nameUnits] = L'\\';
  std::wmemcpy(name + nameUnits + 1, path, pathUnits + 1);
  path_ = within_;
}
#else
MachineKeyPath::MachineKeyPath(const wchar_t* path) noexcept : path_(path) {}
#endif

}  // namespace vxa::platform
