#include "tools/vxa-engine-check/HeapGuard.h"

#if defined(VXA_COUNT_ALLOCATIONS)
#include "tools/vxa-engine-check/GuardedHeap.h"
#endif

namespace vxa::enginecheck {

#if defined(VXA_COUNT_ALLOCATIONS)
bool HeapBlocksGuarded() { return true; }

void GuardHeapBlocks(bool on) { vxaCheckGuardAllocations(on ? 1 : 0); }

uint64_t GuardedBytesInUse() { return vxaCheckGuardedBytes(); }

bool LocateHeapBlock(uintptr_t address, HeapBlock* block) {
  VxaGuardedBlock found{};
  if (!vxaCheckLocateGuardedBlock(address, &found)) return false;
  *block = {found.start, found.bytes, found.freed != 0};
  return true;
}

uint64_t HeapOverruns(HeapBlock* last, uint64_t* pastEnd) {
  VxaGuardedBlock found{};
  size_t past = 0;
  const uint64_t overruns = vxaCheckOverrunBlocks(&found, &past);
  // Without an overrun the caller's outputs stay as they were.
  if (overruns > 0) {
    *last = {found.start, found.bytes, false};
    *pastEnd = past;
  }
  return overruns;
}
#else
// Lets callers tell "no overruns" from "not watched", as HeapOverruns gives 0 in both cases.
bool HeapBlocksGuarded() { return false; }
void GuardHeapBlocks(bool) {}
uint64_t GuardedBytesInUse() { return 0; }
bool LocateHeapBlock(uintptr_t, HeapBlock*) { return false; }
uint64_t HeapOverruns(HeapBlock*, uint64_t*) { return 0; }
#endif

}  // namespace vxa::enginecheck
