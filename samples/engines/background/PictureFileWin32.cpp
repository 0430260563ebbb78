/*
 * Reads a picture file through the Win32 API, or only identifies it when no buffer is given. A
 * path is first judged by its spelling, then by the type of the opened handle, and only a disk
 * file that is not a directory goes on. Identity and size come from that same handle, and the size
 * is checked before the buffer is allocated. The handle is closed on every return.
 */
#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "samples/engines/background/PictureFile.h"

namespace vxa::samples {
namespace {

// Owns one handle. CreateFileW reports failure as INVALID_HANDLE_VALUE rather than null, so that
// is the value left unclosed.
struct HandleCloser {
  HANDLE handle;
  HandleCloser(const HandleCloser&) = delete;
  HandleCloser& operator=(const HandleCloser&) = delete;
  ~HandleCloser() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

// "\\.\pipe\x", "\\?\GLOBALROOT\...", "CON", "nul.png", "C:\COM1": names that
// reach a device or a pipe rather than a file. "\\?\C:\..." stays allowed.
bool NamesADevice(const std::wstring& path) {
  if (path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0) return true;
  if (path.rfind(L"\\\\?\\", 0) == 0) {
    // Of the "\\?\" paths only a drive letter, colon and backslash at positions 4 to 6 pass, which
    // takes at least 7 characters.
    return !(path.size() >= 7 && std::iswalpha(path[4]) && path[5] == L':' && path[6] == L'\\');
  }
  // The colon counts as a separator too, so "C:COM1" is judged by "COM1".
  const size_t slash = path.find_last_of(L"\\/:");
  std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
  // Cuts at the first dot, not the last: "nul.tar.png" becomes "nul". Without a dot the whole name
  // stays. Spaces left at the end go next, so "CON .txt" is still matched as "CON".
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && (name.back() == L' ')) name.pop_back();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](wchar_t c) { return std::towupper(c); });
  static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* device : kDevices) {
    if (name == device) return true;
  }
  // Exactly one digit must follow: "COM1" is refused, while "COM10" and "COMB" are ordinary names.
  return name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) &&
         name[3] >= L'0' && name[3] <= L'9';
}

}  // namespace

bool ReadPictureFile(const std::u16string& path, std::vector<uint8_t>* bytes,
                     FileIdentity* identity, std::string* error) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows paths are UTF-16");
  const std::wstring wide(path.begin(), path.end());
  // Checked before the open, since opening a device or pipe can already act on it or wait.
  if (NamesADevice(wide)) {
    *error = "not a regular file (a device or pipe name)";
    return false;
  }
  // Full sharing lets other programs go on writing, renaming or deleting the file while it is read
  // here.
  HandleCloser file{CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.handle == INVALID_HANDLE_VALUE) {
    *error = "cannot open the file (" + std::to_string(GetLastError()) + ")";
    return false;
  }
  // Catches what the spelling did not reveal, such as a path that leads to a pipe or a character
  // device.
  if (GetFileType(file.handle) != FILE_TYPE_DISK) {
    *error = "not a regular file";
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file.handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = "not a regular file";
    return false;
  }
  // Sizes, file indexes and times arrive as two 32-bit halves; the high one is widened before the
  // shift, so a high half of 1 and a low half of 0 give 4294967296.
  const uint64_t size = uint64_t{information.nFileSizeHigh} << 32 | information.nFileSizeLow;
  *identity =
      FileIdentity{information.dwVolumeSerialNumber,
                   uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow, size,
                   static_cast<int64_t>(uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32 |
                                        information.ftLastWriteTime.dwLowDateTime)};
  if (bytes == nullptr) return true;
  if (size > kMaxPictureFileBytes) {
    *error = "the file is larger than a background picture needs";
    return false;
  }
  bytes->resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes->size()) {
    DWORD got = 0;
    // ReadFile counts in a 32-bit DWORD; the cap of 1 GiB per call keeps the cast from losing
    // bits.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes->size() - done, 1u << 30));
    if (!ReadFile(file.handle, bytes->data() + done, want, &got, nullptr)) {
      *error = "cannot read the file (" + std::to_string(GetLastError()) + ")";
      return false;
    }
    // Success with zero bytes means the end of the file, which comes early if the file shrank
    // after its size was taken. The resize below then keeps only what was read.
    if (got == 0) break;
    done += got;
  }
  bytes->resize(done);
  return true;
}

}  // namespace vxa::samples
