/*
 * Takes the memory, handle and thread counts of the process as signed numbers, so a later snapshot
 * minus an earlier one can go below zero without wrapping.
 */
#include "tools/vxa-engine-check/ResourceFigures.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "toolkit/system/ProcessResources.h"
#include "tools/vxa-engine-check/HeapGuard.h"

namespace vxa::enginecheck {

ResourceFigures MeasureResources() {
  const tools::ResourceCount count = tools::CountResources();
  ResourceFigures figures;
  figures.handles = static_cast<int64_t>(count.handles);
  figures.threads = static_cast<int64_t>(count.threads);
#if defined(__GLIBC__)
  // Allocated bytes, untouched ones included: a leak need not be written to.
  const struct mallinfo2 heap = mallinfo2();
  // Blocks in the arenas are in uordblks, large ones mapped on their own are in hblkhd; the sum
  // needs both.
  figures.memoryBytes = static_cast<int64_t>(heap.uordblks + heap.hblkhd + GuardedBytesInUse());
#else
  figures.memoryBytes = static_cast<int64_t>(tools::MeasureMemory().privateKiB * 1024);
#endif
  return figures;
}

const char* HandleWord() {
#if defined(_WIN32)
  return "handles";
#else
  return "descriptors";
#endif
}

}  // namespace vxa::enginecheck
