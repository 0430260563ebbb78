#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_ALLOCATIONCOUNT_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_ALLOCATIONCOUNT_H_

// Heap allocations of the whole process, where the build counts them (Linux
// without sanitizers: the checker interposes malloc and its relatives).

#include <cstdint>

namespace vxa::enginecheck {

bool AllocationsCounted();
uint64_t AllocationsSoFar();

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_ALLOCATIONCOUNT_H_
