#ifndef VXA_TESTS_SUPPORT_FAILINGALLOCATIONS_H_
#define VXA_TESTS_SUPPORT_FAILINGALLOCATIONS_H_

// A machine out of memory, for one thread at a time: while a thread holds a
// FailingAllocations, every operator new on that thread throws
// std::bad_alloc. A test program linking this replaces the global operator
// new, so a module it loads (an OBS module, a GStreamer plugin) allocates
// through it too. malloc is left alone: C hosts keep working.

#include <cstdint>

namespace vxa::testing {

class FailingAllocations {
 public:
  FailingAllocations();
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // Allocations refused on this thread so far: a test checks that the code
  // it starved did try to allocate.
  static uint64_t Refused();
};

// Lets this thread allocate again for a while inside a FailingAllocations:
// for a test's own bookkeeping on a path the starved code calls back into.
class AllocationsAllowed {
 public:
  AllocationsAllowed();
  ~AllocationsAllowed();
  AllocationsAllowed(const AllocationsAllowed&) = delete;
  AllocationsAllowed& operator=(const AllocationsAllowed&) = delete;

 private:
  int armed_;
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_SUPPORT_FAILINGALLOCATIONS_H_
