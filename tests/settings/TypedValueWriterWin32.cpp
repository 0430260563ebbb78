#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/win32/MachineKeyPath.h"
#include "tests/settings/TypedValueWriter.h"

namespace vxa::testing {

void WriteTypedValue(const std::u16string& key, const std::u16string& name, uint32_t type,
                     const std::vector<uint8_t>& bytes) {
  const platform::MachineKeyPath where(reinterpret_cast<const wchar_t*>(key.c_str()));
  if (where.get() == nullptr) throw std::runtime_error("MachineKeyPath: too long");
  HKEY opened = nullptr;
  LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, where.get(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &opened, nullptr);
  if (status != ERROR_SUCCESS)
    throw std::runtime_error("RegCreateKeyExW " + std::to_string(status));
  status = RegSetValueExW(opened, reinterpret_cast<const wchar_t*>(name.c_str()), 0, type,
                          bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS) throw std::runtime_error("RegSetValueExW " + std::to_string(status));
}

}  // namespace vxa::testing
