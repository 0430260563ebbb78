#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_RESOURCEFIGURES_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_RESOURCEFIGURES_H_

// What this process holds that an engine could leave behind.

#include <cstdint>

namespace vxa::enginecheck {

struct ResourceFigures {
  int64_t memoryBytes = 0;  // Heap allocated (glibc), private bytes (elsewhere).
  int64_t handles = 0;      // Open descriptors (Linux), kernel handles (Windows).
  int64_t threads = 0;
};

ResourceFigures MeasureResources();
// "descriptors" or "handles".
const char* HandleWord();

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_RESOURCEFIGURES_H_
