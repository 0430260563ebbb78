#ifndef VXA_TESTS_PLATFORM_PROCESSRESOURCES_H_
#define VXA_TESTS_PLATFORM_PROCESSRESOURCES_H_

// What the store's tests compare before and after beyond the toolkit's
// counts: inotify descriptors, their watches, the descriptor limit.

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "toolkit/system/ProcessResources.h"

namespace vxa::testing {

using tools::OpenDescriptors;

inline std::vector<int> InotifyDescriptors() {
  std::vector<int> found;
  for (int fd : OpenDescriptors()) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    if (!error && target == "anon_inode:inotify") found.push_back(fd);
  }
  return found;
}

// The number of watches on inotify descriptor |fd|.
inline size_t WatchCount(int fd) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
  size_t watches = 0;
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("inotify wd:", 0) == 0) ++watches;
  }
  return watches;
}

inline size_t ThreadCount() { return tools::CountResources().threads; }

// Lowers the soft limit on descriptor numbers for its lifetime.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t limit) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit saved_{};
};

// The lowest limit that leaves |spare| descriptor numbers free below it.
inline rlim_t LimitWithRoomFor(int spare) {
  const std::vector<int> open = OpenDescriptors();
  int limit = 0;
  for (int free = 0; free < spare; ++limit) {
    if (std::find(open.begin(), open.end(), limit) == open.end()) ++free;
  }
  return static_cast<rlim_t>(limit);
}

}  // namespace vxa::testing

#endif  // VXA_TESTS_PLATFORM_PROCESSRESOURCES_H_
