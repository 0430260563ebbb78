#include "integrations/gstreamer/SolutionLibrary.h"

#include <dlfcn.h>

namespace vxa::gst {

bool SolutionLibrary::Open(const std::string& folder, std::string* error) {
  Close();
  const std::string path = folder + "/" + FileName();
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
