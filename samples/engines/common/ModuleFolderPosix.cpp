#include <dlfcn.h>
#include <link.h>

#include <climits>

#include "samples/engines/common/ModuleFolder.h"

namespace vxa::samples {

std::string ThisModuleFolder() {
  // The origin the loader resolved when it loaded the module: absolute even
  // when the host named the module by a relative path and moved on since.
  Dl_info info{};
  link_map* module = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&ThisModuleFolder), &info, reinterpret_cast<void**>(&module),
              RTLD_DL_LINKMAP) == 0 ||
      module == nullptr) {
    return {};
  }
  char origin[2 * PATH_MAX + 2] = {};  // dlinfo copies without a bound.
  if (dlinfo(module, RTLD_DI_ORIGIN, origin) != 0 || origin[0] != '/') return {};
  return origin;
}

}  // namespace vxa::samples
