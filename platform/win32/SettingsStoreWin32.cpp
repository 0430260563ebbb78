// The machine-wide settings store on Windows: the registry under
// HKEY_LOCAL_MACHINE (MachineKeyPath), one Windows call per operation.
#include <windows.h>

#include <cwchar>
#include <new>

#include "platform/FaultInjection.h"
#include "platform/Platform.h"
#include "platform/win32/MachineKeyPath.h"

namespace vxa::platform {

// An open key, and for its armings the key that holds it. Not every registry
// signals a key's own notification when the key is deleted (Wine does not),
// but each signals a change of names in the key holding it; the next arming
// of the deleted key then fails with ERROR_KEY_DELETED.
struct SettingsKeyObject {
  static constexpr size_t kHolderPathUnits = 256;
  HKEY key = nullptr;
  HKEY holder = nullptr;  // Opened at the first arming; null for a key right below the root.
  wchar_t holderPath[kHolderPathUnits] = {};
};

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

const wchar_t* AsWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// Keeps the path of the key holding |path|, if it has one that fits.
void KeepHolderPath(const wchar_t* path, SettingsKeyObject* key) {
  const wchar_t* lastSeparator = std::wcsrchr(path, L'\\');
  if (lastSeparator == nullptr) return;
  const auto units = static_cast<size_t>(lastSeparator - path);
  if (units == 0 || units >= SettingsKeyObject::kHolderPathUnits) return;
  std::wmemcpy(key->holderPath, path, units);
  key->holderPath[units] = L'\0';
}

}  // namespace

ErrorCode OpenSettingsKey(const char16_t* path, SettingsKeyHandle* key) noexcept {
  *key = nullptr;
  ErrorCode injected = 0;
  if (InjectedFailure(Operation::kOpenKey, &injected)) return injected;
  const MachineKeyPath where(AsWide(path));
  if (where.get() == nullptr) return kErrorFileNameTooLong;
  auto* opened = new (std::nothrow) SettingsKeyObject;
  if (opened == nullptr) return kErrorNotEnoughMemory;
  const LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, where.get(), 0, KEY_READ, &opened->key);
  if (status != ERROR_SUCCESS) {
    delete opened;
    return static_cast<ErrorCode>(status);
  }
  KeepHolderPath(where.get(), opened);
  *key = opened;
  return kErrorSuccess;
}

ErrorCode QuerySettingsValue(SettingsKeyHandle key, const char16_t* name, void* data,
                             uint32_t* size) noexcept {
  DWORD bytes = *size;
  const LONG status =
      RegQueryValueExW(key->key, AsWide(name), nullptr, nullptr, static_cast<BYTE*>(data), &bytes);
  *size = bytes;
  return static_cast<ErrorCode>(status);
}

ErrorCode ArmSettingsChangeNotification(SettingsKeyHandle key, EventHandle event) noexcept {
  ErrorCode injected = 0;
  if (InjectedFailure(Operation::kArmNotification, &injected)) return injected;
  auto* const signal = reinterpret_cast<HANDLE>(event);
  if (key->holder == nullptr && key->holderPath[0] != L'\0') {
    // A holder that cannot be opened leaves the key's own notification.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key->holderPath, 0, KEY_NOTIFY, &key->holder) !=
        ERROR_SUCCESS) {
      key->holder = nullptr;
    }
  }
  // The holder first: arming may clear the event, so a deletion between the
  // two armings is then caught by the key's own arming failing.
  if (key->holder != nullptr) {
    RegNotifyChangeKeyValue(key->holder, FALSE, REG_NOTIFY_CHANGE_NAME, signal, TRUE);
  }
  return static_cast<ErrorCode>(
      RegNotifyChangeKeyValue(key->key, TRUE, REG_NOTIFY_CHANGE_LAST_SET, signal, TRUE));
}

void CloseSettingsKey(SettingsKeyHandle key) noexcept {
  if (key == nullptr) return;
  const DWORD lastError = GetLastError();  // Releasing must not disturb a caller's error.
  if (key->holder != nullptr) RegCloseKey(key->holder);
  RegCloseKey(key->key);
  delete key;
  SetLastError(lastError);
}

}  // namespace vxa::platform
