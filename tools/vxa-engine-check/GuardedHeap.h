#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_GUARDEDHEAP_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_GUARDEDHEAP_H_

// The checker's own malloc and its relatives (Linux, glibc), which every
// engine library is bound to. Each allocation is counted. While a thread
// has guarding on (during a call into an engine), its blocks end right at
// an inaccessible page, the few bytes between the block's end and that page
// hold a pattern that free checks, and a freed block's pages are made
// inaccessible: an engine overrunning a block of its own, or using it after
// freeing it, faults at once or is found when the block is freed. Anything
// else goes to the C library's allocator.

#include <stddef.h>  // NOLINT(modernize-deprecated-headers): C and C++ include it
#include <stdint.h>  // NOLINT(modernize-deprecated-headers)

#ifdef __cplusplus
extern "C" {
#endif

// Allocations since the process started.
uint64_t vxaCheckAllocationCount(void);

// Bytes of guarded blocks not yet freed (the C library does not count them).
uint64_t vxaCheckGuardedBytes(void);

// Guarding for this thread's allocations from now on.
void vxaCheckGuardAllocations(int on);

struct VxaGuardedBlock {
  uintptr_t start;
  size_t bytes;
  int freed;  // The address lies in a block freed already.
};

// Whether |address| lies in or right after a guarded block, and which.
int vxaCheckLocateGuardedBlock(uintptr_t address, struct VxaGuardedBlock* block);

// Blocks free found written past their end so far; |last| gets the last one
// and how far past its end the first changed byte lay.
uint64_t vxaCheckOverrunBlocks(struct VxaGuardedBlock* last, size_t* pastEnd);

#ifdef __cplusplus
}
#endif

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_GUARDEDHEAP_H_
