#ifndef VXA_TOOLKIT_SYSTEM_ALLOCATIONCOUNTER_H_
#define VXA_TOOLKIT_SYSTEM_ALLOCATIONCOUNTER_H_

// Counts the heap allocations of the whole process, the loaded libraries
// included: the benchmark binary defines malloc and its relatives, which the
// dynamic linker binds every library to, and forwards them to the C
// library's own functions. Linux (glibc) only.

#include <stdint.h>  // NOLINT(modernize-deprecated-headers): C and C++ include it.

#ifdef __cplusplus
extern "C" {
#endif

// Allocations (malloc, calloc, realloc, memalign, aligned_alloc,
// posix_memalign, and so operator new) since the process started.
uint64_t vxaBenchAllocationCount(void);

#ifdef __cplusplus
}
#endif

#endif  // VXA_TOOLKIT_SYSTEM_ALLOCATIONCOUNTER_H_
