#include <string>

#include "toolkit/system/HostLibrary.h"

namespace vxa::tools {

bool HostLibrary::Open(const std::string& path, std::string* error) {
  Close();
  // The loader would search the library path for a bare name.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  platform::ErrorCode code = 0;
  module_.reset(platform::LoadLibraryAt(file.c_str(), &code));
  if (!module_) {
    const char* said = platform::LastLoadFailureReason();
    std::string reason = said != nullptr && said[0] != '\0' ? said : "unknown reason";
    // The loader's reason mostly begins with the file name, which is said once.
    if (reason.compare(0, file.size() + 2, file + ": ") == 0) reason.erase(0, file.size() + 2);
    *error = "cannot load " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace vxa::tools
