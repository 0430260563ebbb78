#include "toolkit/system/HostLibrary.h"

#include <utility>

namespace vxa::tools {

std::string LibraryPathIn(const std::string& folder, const std::string& baseName) {
#if defined(_WIN32)
  const char separator = '\\';
  const bool endsInSeparator = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
#else
  const char separator = '/';
  const bool endsInSeparator = !folder.empty() && folder.back() == '/';
#endif
  std::string path = folder.empty() ? std::string(".") : folder;
  if (!endsInSeparator) path += separator;
  return path + baseName + kLibrarySuffix;
}

HostLibrary::HostLibrary(HostLibrary&& other) noexcept
    : module_(std::exchange(other.module_, nullptr)) {}

HostLibrary& HostLibrary::operator=(HostLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    module_ = std::exchange(other.module_, nullptr);
  }
  return *this;
}

}  // namespace vxa::tools
