#include "toolkit/system/ModuleFolder.h"

#include <algorithm>

#include "toolkit/text/TextConversion.h"

namespace vxa::tools {

PathText OwnModulePath(platform::ErrorCode* error) {
  constexpr size_t kLongestPath = 32768;
  PathText path(260, platform::PathChar{});
  for (;;) {
    const uint32_t length =
        platform::GetOwnModulePath(path.data(), static_cast<uint32_t>(path.size()), error);
    if (length == 0) return {};
    if (*error != platform::kErrorInsufficientBuffer) {
      path.resize(length);
      return path;
    }
    if (path.size() >= kLongestPath) {
      *error = platform::kErrorFileNameTooLong;
      return {};
    }
    path.resize(path.size() * 2);
  }
}

PathText FolderOf(const PathText& path) {
#if defined(_WIN32)
  const size_t separator = path.find_last_of(L"\\/");
#else
  const size_t separator = path.rfind('/');
#endif
  return separator == PathText::npos ? PathText() : path.substr(0, separator + 1);
}

std::string FolderFromThisModule(const char* relative) {
  platform::ErrorCode error = 0;
  const PathText own = FolderOf(OwnModulePath(&error));
  if (own.empty()) return relative;
#if defined(_WIN32)
  std::string folder = Utf8FromWide(own);
#else
  std::string folder = own;
#endif
  folder.pop_back();  // The separator.
  std::string rest = relative;
  while (rest.compare(0, 3, "../") == 0 || rest == "..") {
    folder.erase(std::min(folder.size(), std::max<size_t>(folder.find_last_of("/\\"), 1)));
    rest.erase(0, std::min<size_t>(3, rest.size()));
  }
  return rest.empty() || rest == "." ? folder : folder + "/" + rest;
}

}  // namespace vxa::tools
