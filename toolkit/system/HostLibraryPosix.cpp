#include <dlfcn.h>
#include <sys/stat.h>

#include "toolkit/system/HostLibrary.h"

namespace vxa::tools {

bool HostLibrary::Open(const std::string& path, std::string* error) {
  Close();
  // dlopen would block on a FIFO and search the library path for a bare name.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    *error = "cannot load " + path + ": not a regular file";
    return false;
  }
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  module_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) {
    const char* said = dlerror();
    std::string reason = said != nullptr ? said : "unknown reason";
    // The loader's reason mostly begins with the file name, which is said once.
    if (reason.compare(0, file.size() + 2, file + ": ") == 0) reason.erase(0, file.size() + 2);
    *error = "cannot load " + path + ": " + reason;
    return false;
  }
  return true;
}

void HostLibrary::Close() {
  if (module_ != nullptr) dlclose(module_);
  module_ = nullptr;
}

void* HostLibrary::FindSymbol(const char* name) const {
  return module_ != nullptr ? dlsym(module_, name) : nullptr;
}

}  // namespace vxa::tools
