#ifndef VXA_TOOLKIT_SYSTEM_PROCESSRESOURCES_H_
#define VXA_TOOLKIT_SYSTEM_PROCESSRESOURCES_H_

// What this process holds, as the system counts it: for tests that check a
// cycle of objects gave everything back, and benchmarks that tell what each
// object costs. Figures the system does not give read as 0.
//
//   const vxa::tools::ResourceCount before = vxa::tools::CountResources();
//   ... make and delete objects ...
//   EXPECT_EQ(vxa::tools::CountResources(), before);

#include <cstddef>
#include <ostream>
#if !defined(_WIN32)
#include <vector>
#endif

namespace vxa::tools {

struct ResourceCount {
  size_t threads = 0;
  // Open descriptors (POSIX) or kernel handles (Windows: counted in the
  // system's handle list, as Wine answers GetProcessHandleCount with 0).
  size_t handles = 0;

  bool operator==(const ResourceCount& other) const {
    return threads == other.threads && handles == other.handles;
  }
  bool operator!=(const ResourceCount& other) const { return !(*this == other); }
};

inline std::ostream& operator<<(std::ostream& out, const ResourceCount& count) {
  return out << count.threads << " threads, " << count.handles << " handles";
}

ResourceCount CountResources();

struct MemoryUse {
  double residentKiB = 0;  // In memory now: the resident set, the working set.
  double privateKiB = 0;   // Anonymous resident memory; Windows' private bytes.
  double virtualKiB = 0;   // Address space taken, thread stack reservations included.
};

MemoryUse MeasureMemory();

// User and kernel time of the whole process so far.
double CpuMilliseconds();

#if !defined(_WIN32)
// The descriptor numbers open now.
std::vector<int> OpenDescriptors();
#endif

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SYSTEM_PROCESSRESOURCES_H_
