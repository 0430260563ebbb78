#include "integrations/gstreamer/SolutionLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <climits>

#include "integrations/gstreamer/RegularFile.h"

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

bool SolutionLibrary::Open(const std::string& folder, std::string* error) {
  Close();
  const std::string path = folder + "/" + FileName();
  // dlopen of a FIFO would wait for a writer with the state change held.
  if (!IsRegularFile(path, error)) return false;
  // Local binding: the library's symbols stay out of the host's namespace.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : "cannot load " + path;
    return false;
  }
  auto create = reinterpret_cast<decltype(&createSolution)>(dlsym(module, "createSolution"));
  auto destroy = reinterpret_cast<decltype(&deleteSolution)>(dlsym(module, "deleteSolution"));
  if (create == nullptr || destroy == nullptr) {
    *error = path + " does not export createSolution and deleteSolution";
    dlclose(module);
    return false;
  }
  module_ = module;
  create_ = create;
  delete_ = destroy;
  return true;
}

IVXA_Solution* SolutionLibrary::Create() const { return create_ != nullptr ? create_() : nullptr; }

void SolutionLibrary::Delete(IVXA_Solution* solution) const {
  if (delete_ != nullptr) delete_(solution);
}

void SolutionLibrary::Close() {
  if (module_ != nullptr) dlclose(module_);
  module_ = nullptr;
  create_ = nullptr;
  delete_ = nullptr;
}

}  // namespace vxa::gst
