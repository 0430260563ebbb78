/*
 * Reports the heap's counter when VXA_COUNT_ALLOCATIONS is defined; otherwise the count is a
 * constant 0, which AllocationsCounted tells apart from a real zero.
 */
#include "tools/vxa-engine-check/AllocationCount.h"

#if defined(VXA_COUNT_ALLOCATIONS)
#include "tools/vxa-engine-check/GuardedHeap.h"
#endif

namespace vxa::enginecheck {

#if defined(VXA_COUNT_ALLOCATIONS)
bool AllocationsCounted() { return true; }
uint64_t AllocationsSoFar() { return vxaCheckAllocationCount(); }
#else
bool AllocationsCounted() { return false; }
uint64_t AllocationsSoFar() { return 0; }
#endif

}  // namespace vxa::enginecheck
