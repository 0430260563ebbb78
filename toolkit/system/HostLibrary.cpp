#include "toolkit/system/HostLibrary.h"

namespace vxa::tools {

std::string LibraryPathIn(const std::string& folder, const std::string& baseName) {
#if defined(_WIN32)
  const bool endsInSeparator = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
#else
  const bool endsInSeparator = !folder.empty() && folder.back() == '/';
#endif
  std::string path = folder.empty() ? std::string(".") : folder;
  if (!endsInSeparator) path += platform::kPathSeparator;
  return path + baseName + kLibrarySuffix;
}

void HostLibrary::Close() { module_.reset(); }

void* HostLibrary::FindSymbol(const char* name) const {
  return module_ ? platform::FindEntryPoint(module_.get(), name) : nullptr;
}

}  // namespace vxa::tools
