#include "toolkit/system/RegularFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vxa::gst {

bool IsRegularFile(const std::string& path, std::string* error) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    *error = path + " is not a regular file";
    return false;
  }
  return true;
}

}  // namespace vxa::gst
