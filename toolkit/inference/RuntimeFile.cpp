#include "toolkit/inference/RuntimeFile.h"

#include <string>

#include "platform/Platform.h"

namespace vxa::inference {

#if defined(_WIN32)
const char kRuntimeFileName[] = "onnxruntime.dll";
#else
const char kRuntimeFileName[] = "libonnxruntime.so";
#endif

std::string RuntimePathIn(const std::string& folder) {
  // A bare file name would send the loader through its search path.
  std::string path = folder.empty() ? std::string(".") : folder;
  if (path.back() != platform::kPathSeparator && path.back() != '/') {
    path += platform::kPathSeparator;
  }
  return path + kRuntimeFileName;
}

}  // namespace vxa::inference
