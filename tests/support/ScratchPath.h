#ifndef VXA_TESTS_SUPPORT_SCRATCHPATH_H_
#define VXA_TESTS_SUPPORT_SCRATCHPATH_H_

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace vxa::testing {

// A path in the temporary folder that no other test process uses, so the
// same test may run in several builds at once.
inline std::filesystem::path ScratchPath(const std::string& name) {
#ifdef _WIN32
  const int process = _getpid();
#else
  const int process = static_cast<int>(getpid());
#endif
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(process));
}

}  // namespace vxa::testing

#endif  // VXA_TESTS_SUPPORT_SCRATCHPATH_H_
