#include <windows.h>

#include "toolkit/system/HostLibrary.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::tools {
namespace {

std::string Failure(const std::string& path, DWORD code) {
  std::string text = "cannot load " + path + " (error " + std::to_string(code) + ")";
  if (code == ERROR_MOD_NOT_FOUND) text += ": the file or one of its imports is missing";
  if (code == ERROR_BAD_EXE_FORMAT) text += ": not a 64-bit library";
  return text;
}

}  // namespace

bool HostLibrary::Open(const std::string& path, std::string* error) {
  Close();
  const std::wstring wide = WideFromUtf8(path);
  // The loader's search flags take a fully qualified path only.
  const DWORD units = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(units, L'\0');
  if (units == 0 || GetFullPathNameW(wide.c_str(), units, full.data(), nullptr) + 1 != units) {
    *error = Failure(path, GetLastError());
    return false;
  }
  full.pop_back();  // The terminator.
  platform::ErrorCode code = 0;
  module_.reset(platform::LoadLibraryAt(full.c_str(), &code));
  if (!module_) {
    *error = Failure(path, code);
    return false;
  }
  return true;
}

}  // namespace vxa::tools
