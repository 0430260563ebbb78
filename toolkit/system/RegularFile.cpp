#include "toolkit/system/RegularFile.h"

namespace vxa::tools {

bool IsRegularFile(const std::string& path, std::string* error) {
  const FileType type = FileTypeOf(path);
  switch (type.kind) {
    case FileKind::kRegular:
      return true;
    case FileKind::kMissing:
      *error = path + ": " + type.reason;
      return false;
    case FileKind::kFolder:
    case FileKind::kSpecial:
      break;
  }
  *error = path + " is not a regular file";
  return false;
}

}  // namespace vxa::tools
