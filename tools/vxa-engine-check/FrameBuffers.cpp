/*
 * Holds the source and destination frames handed to an engine and measures what it wrote. A caller
 * loads the source, clears the destination, runs the engine and then asks for shares of pixel
 * bytes, counted row by row without padding. When the buffers are not valid, loading and clearing
 * do nothing.
 */
#include "tools/vxa-engine-check/FrameBuffers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "VXASolution.h"
#include "tools/vxa-engine-check/ClipFrames.h"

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
  // The stride is named only when rows are padded.
  return std::string(format.fourcc == kVxaFourccYuy2 ? "YUY2 " : "NV12 ") +
         std::to_string(format.width) + "x" + std::to_string(format.height) +
         (format.stride != PixelRowBytes(format) ? " stride " + std::to_string(format.stride)
                                                 : std::string());
}

FrameBuffers::FrameBuffers(const FrameFormat& format, Placement placement)
    : format_(format),
      readOnlySource_(placement != Placement::kWithSlack),
      src_(static_cast<size_t>(BufferBytes(format)), placement),
      dst_(static_cast<size_t>(BufferBytes(format)), placement),
      placementLabel_(PlacementLabel(placement)) {
  // From here src is writable only inside LoadSource.
  if (valid() && readOnlySource_) src_.SetReadOnly(true);
}

void FrameBuffers::LoadSource(const std::vector<uint8_t>& frame) {
  if (!valid()) return;
  if (readOnlySource_) src_.SetReadOnly(false);
  // Copies no more than the buffer holds; a shorter frame leaves the rest as it was.
  std::memcpy(src_.data(), frame.data(), std::min(frame.size(), src_.size()));
  if (readOnlySource_) src_.SetReadOnly(true);
}

void FrameBuffers::LoadInPlace(const std::vector<uint8_t>& frame) {
  if (valid()) std::memcpy(dst_.data(), frame.data(), std::min(frame.size(), dst_.size()));
}

void FrameBuffers::ClearDestination() {
  if (valid()) std::memset(dst_.data(), 0, dst_.size());
}

template <typename Visit>
void FrameBuffers::ForPixelRows(const Visit& visit) const {
  const size_t row = PixelRowBytes(format_);
  // Size over stride takes in the chroma rows: 414720 bytes at stride 768 give 540 rows, 360 of
  // luma and 180 of chroma.
  const size_t rows = dst_.size() / format_.stride;
  for (size_t y = 0; y < rows; ++y) visit(y * format_.stride, row);
}

// Pixels only: an engine need not write a row's padding.
double FrameBuffers::WrittenShare() const {
  if (!valid() || dst_.size() == 0) return 0;
  size_t zeros = 0;
  size_t bytes = 0;
  ForPixelRows([&](size_t start, size_t row) {
    zeros += static_cast<size_t>(std::count(dst_.data() + start, dst_.data() + start + row, 0));
    bytes += row;
  });
  // Means something only after ClearDestination. Zeros the engine itself wrote count as unwritten,
  // so the share is a lower bound: 25 zeros in 100 bytes give 0.75.
  return 1.0 - static_cast<double>(zeros) / static_cast<double>(bytes);
}

double FrameBuffers::DifferentShare(const FrameBuffers& other, int tolerance) const {
  // Buffers that can't be compared count as wholly different.
  if (!valid() || !other.valid() || dst_.size() != other.dst_.size()) return 1;
  size_t different = 0;
  size_t bytes = 0;
  ForPixelRows([&](size_t start, size_t row) {
    // The bytes widen to int before subtracting, so 10 against 250 differs by 240. A difference
    // equal to the tolerance does not count.
    for (size_t i = start; i < start + row; ++i)
      different += std::abs(dst_.data()[i] - other.dst_.data()[i]) > tolerance;
    bytes += row;
  });
  return bytes == 0 ? 0 : static_cast<double>(different) / static_cast<double>(bytes);
}

}  // namespace vxa::enginecheck
