/*
 * Provides guarded page memory through mmap, with access opened later by mprotect, which needs
 * |pages| to start on a page boundary.
 */
#include <sys/mman.h>
#include <unistd.h>

#include "tools/vxa-engine-check/PageMemory.h"

namespace vxa::enginecheck {

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

void* ReservePages(size_t bytes) {
  void* pages = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not null, so it is translated for callers that
  // test for null.
  return pages == MAP_FAILED ? nullptr : pages;
}

void SetPageAccess(void* pages, size_t bytes, PageAccess access) {
  const int protection = access == PageAccess::kNone       ? PROT_NONE
                         : access == PageAccess::kReadOnly ? PROT_READ
                                                           : PROT_READ | PROT_WRITE;
  mprotect(pages, bytes, protection);
}

void ReleasePages(void* pages, size_t bytes) { munmap(pages, bytes); }

}  // namespace vxa::enginecheck
