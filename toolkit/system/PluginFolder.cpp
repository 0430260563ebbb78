#include "toolkit/system/PluginFolder.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <climits>

namespace vxa::gst {

std::string FolderFromThisModule(const char* relative) {
  static const char anchor = 0;
  Dl_info info{};
  link_map* module = nullptr;
  char origin[PATH_MAX] = "";
  // The folder the loader resolved at load time: absolute even when the
  // module was loaded by a relative path.
  if (dladdr1(&anchor, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 ||
      module == nullptr || dlinfo(module, RTLD_DI_ORIGIN, origin) != 0) {
    return relative;
  }
  std::string folder = origin;
  std::string rest = relative;
  // Resolved by hand: realpath would follow links the user set up on purpose.
  while (rest.compare(0, 3, "../") == 0 || rest == "..") {
    folder.erase(std::min(folder.size(), std::max<size_t>(folder.rfind('/'), 1)));
    rest.erase(0, std::min<size_t>(3, rest.size()));
  }
  return rest.empty() || rest == "." ? folder : folder + "/" + rest;
}

}  // namespace vxa::gst
