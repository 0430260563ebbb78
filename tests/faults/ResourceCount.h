#ifndef VXA_TESTS_FAULTS_RESOURCECOUNT_H_
#define VXA_TESTS_FAULTS_RESOURCECOUNT_H_

#include <cstddef>
#include <ostream>

namespace vxa::testing {

// What a process holds that the library could leave behind: its threads, and
// its open descriptors (Linux) or kernel handles (Windows).
struct ResourceCount {
  size_t threads = 0;
  size_t handles = 0;

  bool operator==(const ResourceCount& other) const {
    return threads == other.threads && handles == other.handles;
  }
};

inline std::ostream& operator<<(std::ostream& out, const ResourceCount& count) {
  return out << count.threads << " threads, " << count.handles << " handles";
}

ResourceCount CountResources();

}  // namespace vxa::testing

#endif  // VXA_TESTS_FAULTS_RESOURCECOUNT_H_
