// Writes the machine-wide settings into the registry under HKEY_LOCAL_MACHINE,
// where the library reads them (platform::MachineKeyPath).
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/UniqueHandle.h"
#include "platform/win32/MachineKeyPath.h"
#include "toolkit/settings/SettingsWriter.h"

namespace vxa::tools {
namespace {

void CloseKey(HKEY key) { RegCloseKey(key); }
using UniqueKey = platform::UniqueHandle<HKEY, &CloseKey>;

const wchar_t* AsWide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

[[noreturn]] void Fail(const char* call, const std::u16string& key, LONG status);

// The key's path below HKEY_LOCAL_MACHINE.
class KeyPath {
 public:
  explicit KeyPath(const std::u16string& key) : where_(AsWide(key)) {
    if (where_.get() == nullptr) Fail("MachineKeyPath", key, ERROR_FILENAME_EXCED_RANGE);
  }
  [[nodiscard]] const wchar_t* get() const { return where_.get(); }

 private:
  platform::MachineKeyPath where_;
};

// Key and value names are ASCII; other code units show as '?'.
std::string Printable(const std::u16string& text) {
  std::string narrow;
  for (char16_t unit : text) narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  return narrow;
}

[[noreturn]] void Fail(const char* call, const std::u16string& key, LONG status) {
  throw std::runtime_error(std::string(call) + " " + Printable(key) + " failed (" +
                           std::to_string(status) + ")");
}

UniqueKey OpenOrCreateKey(const std::u16string& key) {
  HKEY created = nullptr;
  LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath(key).get(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &created, nullptr);
  if (status != ERROR_SUCCESS) Fail("RegCreateKeyExW", key, status);
  return UniqueKey(created);
}

void SetValue(const std::u16string& key, const std::u16string& name, DWORD type, const void* bytes,
              size_t size) {
  UniqueKey opened = OpenOrCreateKey(key);
  LONG status = RegSetValueExW(opened.get(), AsWide(name), 0, type, static_cast<const BYTE*>(bytes),
                               static_cast<DWORD>(size));
  if (status != ERROR_SUCCESS) Fail("RegSetValueExW", key + u"\\" + name, status);
}

}  // namespace

void CreateKey(const std::u16string& key) { OpenOrCreateKey(key); }

void WriteDwordValue(const std::u16string& key, const std::u16string& name, uint32_t value) {
  DWORD data = value;
  SetValue(key, name, REG_DWORD, &data, sizeof data);
}

void WriteBinaryValue(const std::u16string& key, const std::u16string& name,
                      const std::vector<uint8_t>& bytes) {
  SetValue(key, name, REG_BINARY, bytes.data(), bytes.size());
}

void WriteStringValue(const std::u16string& key, const std::u16string& name,
                      const std::u16string& text, bool withTerminator) {
  // RegSetValueExW counts a zero code unit that follows the text as its
  // terminator even when the size leaves it out, so text stored without one
  // is followed by a non-zero unit outside the size.
  const std::u16string stored = text + (withTerminator ? u'\0' : u'\x1');
  const size_t units = text.size() + (withTerminator ? 1 : 0);
  SetValue(key, name, REG_SZ, stored.data(), units * sizeof(char16_t));
}

void DeleteValue(const std::u16string& key, const std::u16string& name) {
  HKEY opened = nullptr;
  LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeyPath(key).get(), 0, KEY_SET_VALUE, &opened);
  if (status == ERROR_FILE_NOT_FOUND) return;
  if (status != ERROR_SUCCESS) Fail("RegOpenKeyExW", key, status);
  UniqueKey owned(opened);
  status = RegDeleteValueW(owned.get(), AsWide(name));
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    Fail("RegDeleteValueW", key + u"\\" + name, status);
  }
}

void DeleteKeyTree(const std::u16string& key) {
  // RegDeleteTreeW empties the key; RegDeleteKeyW then removes the key itself
  // where the first call left it.
  LONG status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, KeyPath(key).get());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    Fail("RegDeleteTreeW", key, status);
  }
  status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, KeyPath(key).get());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) Fail("RegDeleteKeyW", key, status);
}

}  // namespace vxa::tools
