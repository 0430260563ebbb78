#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "toolkit/system/RegularFile.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::tools {

FileType FileTypeOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {FileKind::kMissing, std::strerror(errno)};
  if (S_ISREG(status.st_mode)) return {FileKind::kRegular, ""};
  if (S_ISDIR(status.st_mode)) return {FileKind::kFolder, ""};
  return {FileKind::kSpecial, ""};
}

FileType FileTypeOf(const std::u16string& path) { return FileTypeOf(Utf8FromUtf16(path)); }

}  // namespace vxa::tools
