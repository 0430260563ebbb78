/*
 * Places a buffer inside a larger page reservation and opens only the inner pages, leaving one
 * guard page at each end.
 */
#include "tools/vxa-engine-check/GuardedFrame.h"

#include "tools/vxa-engine-check/PageMemory.h"

namespace vxa::enginecheck {

GuardedFrame::GuardedFrame(size_t bytes, Placement placement) : bytes_(bytes) {
  const size_t page = PageSize();
  const size_t slack = placement == Placement::kWithSlack ? page : 0;
  // Rounds up to whole pages: with 4096-byte pages, 345600 bytes take 85 pages, or 348160 bytes.
  usableBytes_ = (bytes + page - 1) / page * page + 2 * slack;
  if (usableBytes_ == 0) usableBytes_ = page;
  mappingBytes_ = usableBytes_ + 2 * page;
  mapping_ = static_cast<uint8_t*>(ReservePages(mappingBytes_));
  // data_ stays null, which is what valid() reports.
  if (mapping_ == nullptr) return;
  usable_ = mapping_ + page;
  SetPageAccess(usable_, usableBytes_, PageAccess::kReadWrite);
  switch (placement) {
    case Placement::kEndAtGuard:
      // Pushes the buffer against the far guard; in the example above it starts 2560 bytes into
      // the first open page.
      data_ = usable_ + usableBytes_ - bytes;
      break;
    case Placement::kStartAtGuard:
      data_ = usable_;
      break;
    case Placement::kWithSlack:
      data_ = usable_ + slack;
      break;
  }
}

GuardedFrame::~GuardedFrame() {
  if (mapping_ != nullptr) ReleasePages(mapping_, mappingBytes_);
}

void GuardedFrame::SetReadOnly(bool readOnly) {
  if (mapping_ == nullptr) return;
  SetPageAccess(usable_, usableBytes_, readOnly ? PageAccess::kReadOnly : PageAccess::kReadWrite);
}

bool GuardedFrame::Locate(uintptr_t address, int64_t* offset) const {
  const auto begin = reinterpret_cast<uintptr_t>(mapping_);
  // Guard pages count as inside, so a fault just before the buffer is still located, with a
  // negative offset.
  if (mapping_ == nullptr || address < begin || address >= begin + mappingBytes_) return false;
  *offset =
      static_cast<int64_t>(address) - static_cast<int64_t>(reinterpret_cast<uintptr_t>(data_));
  return true;
}

}  // namespace vxa::enginecheck
