#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_HEAPGUARD_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_HEAPGUARD_H_

// Guard pages behind the heap blocks an engine allocates during its calls
// (Linux builds without sanitizers; elsewhere nothing is guarded).

#include <cstddef>
#include <cstdint>

namespace vxa::enginecheck {

bool HeapBlocksGuarded();
// For the blocks this thread allocates from now on.
void GuardHeapBlocks(bool on);

struct HeapBlock {
  uintptr_t start = 0;
  uint64_t bytes = 0;
  bool freed = false;
};

// Bytes in guarded blocks not freed yet: the C library does not count them.
uint64_t GuardedBytesInUse();

// Whether a faulting |address| lies right after a guarded block, or in one
// freed already.
bool LocateHeapBlock(uintptr_t address, HeapBlock* block);
// Blocks found written past their end when freed, so far; |last| and
// |pastEnd| describe the last one.
uint64_t HeapOverruns(HeapBlock* last, uint64_t* pastEnd);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_HEAPGUARD_H_
