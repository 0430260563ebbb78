/*
 * Prepares the memory an engine reads from and writes to, and measures how much of the output it
 * filled. Both buffers get the size computed from the format and the same placement. For each
 * frame the source is loaded and the destination zeroed before the engine runs; the written share
 * means something only after that clearing.
 */
#include "tools/vxa-engine-check/FrameBuffers.h"

#include <algorithm>
#include <cstring>

#include "VXASolution.h"

namespace vxa::enginecheck {
namespace {

const char* PlacementLabel(Placement placement) {
  switch (placement) {
    case Placement::kEndAtGuard:
      return "frames end at a guard page";
    case Placement::kStartAtGuard:
      return "frames start at a guard page";
    case Placement::kWithSlack:
      return "frames with room around them";
  }
  return "";
}

}  // namespace

uint64_t FrameBytesOf(const FrameFormat& format) { return FrameBytes(format); }

std::string FormatLabel(const FrameFormat& format) {
  return std::string(format.fourcc == kVxaFourccYuy2 ? "YUY2 " : "NV12 ") +
         std::to_string(format.width) + "x" + std::to_string(format.height);
}

FrameBuffers::FrameBuffers(const FrameFormat& format, Placement placement)
    : format_(format),
      readOnlySource_(placement != Placement::kWithSlack),
      src_(static_cast<size_t>(BufferBytes(format)), placement),
      dst_(static_cast<size_t>(BufferBytes(format)), placement),
      placementLabel_(PlacementLabel(placement)) {
  // Protection waits until both buffers are known to exist, because every method here does nothing
  // on an invalid pair.
  if (valid() && readOnlySource_) src_.SetReadOnly(true);
}

void FrameBuffers::LoadSource(const std::vector<uint8_t>& frame) {
  if (!valid()) return;
  // The copy below would itself fault on the protected pages, so they are opened for it and closed
  // again afterwards.
  if (readOnlySource_) src_.SetReadOnly(false);
  // A shorter frame leaves the tail of src as it was; a longer one is cut off.
  std::memcpy(src_.data(), frame.data(), std::min(frame.size(), src_.size()));
  if (readOnlySource_) src_.SetReadOnly(true);
}

void FrameBuffers::ClearDestination() {
  if (valid()) std::memset(dst_.data(), 0, dst_.size());
}

double FrameBuffers::WrittenShare() const {
  if (!valid() || dst_.size() == 0) return 0;
  // A byte the engine wrote as 0 counts as unwritten: 100 zeros in 1000 bytes give 0.9.
  const size_t zeros = static_cast<size_t>(std::count(dst_.data(), dst_.data() + dst_.size(), 0));
  return 1.0 - static_cast<double>(zeros) / static_cast<double>(dst_.size());
}

}  // namespace vxa::enginecheck
