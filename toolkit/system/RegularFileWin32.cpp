/*
 * Classifies a path as missing, folder, special or regular, first from its attributes and then,
 * for what is neither a folder nor a device by those, from an open handle. Both overloads only
 * convert their text to a wide string and share one routine.
 */
#include <windows.h>

#include "toolkit/system/RegularFile.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::tools {
namespace {

FileType FileTypeOfWide(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return {FileKind::kMissing, "no such file (error " + std::to_string(GetLastError()) + ")"};
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {FileKind::kFolder, ""};
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return {FileKind::kSpecial, ""};
  // Opened for no access at all: enough to ask the type, and never waits.
  HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return {FileKind::kMissing, "cannot open it (error " + std::to_string(GetLastError()) + ")"};
  }
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  // Only a handle of disk type counts as regular: a pipe or a character device opens just as well
  // but reports another type.
  return {type == FILE_TYPE_DISK ? FileKind::kRegular : FileKind::kSpecial, ""};
}

}  // namespace

FileType FileTypeOf(const std::string& path) { return FileTypeOfWide(WideFromUtf8(path)); }

FileType FileTypeOf(const std::u16string& path) {
  return FileTypeOfWide(std::wstring(path.begin(), path.end()));
}

}  // namespace vxa::tools
