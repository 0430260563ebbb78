#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_PAGEMEMORY_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_PAGEMEMORY_H_

// Whole pages of memory with their access set page by page.

#include <cstddef>

namespace vxa::enginecheck {

enum class PageAccess { kNone, kReadOnly, kReadWrite };

size_t PageSize();
// |bytes| (a multiple of the page size) of inaccessible pages; null on failure.
void* ReservePages(size_t bytes);
void SetPageAccess(void* pages, size_t bytes, PageAccess access);
void ReleasePages(void* pages, size_t bytes);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_PAGEMEMORY_H_
