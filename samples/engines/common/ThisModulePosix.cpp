#include <dlfcn.h>
#include <link.h>

#include <climits>

#include "samples/engines/common/ThisModule.h"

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

bool PinThisModule() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PinThisModule), &info) == 0 || info.dli_fname == nullptr) {
    return false;
  }
  // Already loaded, so this only marks it never to be unloaded; the extra
  // reference is never given back on purpose.
  return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

}  // namespace vxa::samples
