/*
 * Provides guarded page memory through VirtualAlloc, with access changed afterwards by
 * VirtualProtect.
 */
#include <windows.h>

#include "tools/vxa-engine-check/PageMemory.h"

namespace vxa::enginecheck {

size_t PageSize() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwPageSize;
}

void* ReservePages(size_t bytes) {
  // Committed at once, because VirtualProtect cannot change pages that are merely reserved.
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
}

void SetPageAccess(void* pages, size_t bytes, PageAccess access) {
  const DWORD protection = access == PageAccess::kNone       ? PAGE_NOACCESS
                           : access == PageAccess::kReadOnly ? PAGE_READONLY
                                                             : PAGE_READWRITE;
  DWORD previous = 0;
  VirtualProtect(pages, bytes, protection, &previous);
}

// MEM_RELEASE demands a size of 0 and the exact address ReservePages returned.
void ReleasePages(void* pages, size_t /*bytes*/) { VirtualFree(pages, 0, MEM_RELEASE); }

}  // namespace vxa::enginecheck
