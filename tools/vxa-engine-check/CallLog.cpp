/*
 * Turns a fault record into one sentence for reports. DescribeFault joins the call, the kind of
 * access and the buffer's name, has Position word the place within that buffer, and ends with the
 * case in brackets.
 */
#include "tools/vxa-engine-check/CallLog.h"

#include <cstdio>

namespace vxa::enginecheck {
namespace {

// Words an offset counted from the buffer's first byte. With 100 bytes, -4 gives "4 bytes before
// its start", 99 gives "at offset 99 of 100", and 100 gives "at offset 100, 1 past its last byte".
std::string Position(int64_t offset, uint64_t bytes) {
  char text[96];
  if (offset < 0) {
    std::snprintf(text, sizeof text, "%lld bytes before its start",
                  static_cast<long long>(-offset));
  } else if (static_cast<uint64_t>(offset) >= bytes) {
    // The sign is ruled out above, so the cast to unsigned cannot turn a negative offset into a
    // huge one.
    std::snprintf(text, sizeof text, "at offset %lld, %llu past its last byte",
                  static_cast<long long>(offset),
                  static_cast<unsigned long long>(offset - static_cast<int64_t>(bytes) + 1));
  } else {
    std::snprintf(text, sizeof text, "at offset %lld of %llu", static_cast<long long>(offset),
                  static_cast<unsigned long long>(bytes));
  }
  return text;
}

}  // namespace

std::string DescribeFault(const FaultRecord& fault) {
  const std::string access = fault.write ? "wrote" : "read";
  const std::string buffer =
      fault.region == FaultRegion::kOutsideSource || fault.region == FaultRegion::kIntoSource
          ? "src"
      : fault.region == FaultRegion::kOutsideDestination ? "dst"
                                                         : "its data";
  std::string text = fault.call + " " + access + " ";
  if (fault.region == FaultRegion::kHeapBlock) {
    const std::string block =
        "a " + std::to_string(fault.bufferBytes) + "-byte heap block of its own";
    if (fault.heap == HeapFault::kFreedBlock) {
      text += block + " after freeing it";
    } else if (fault.heap == HeapFault::kFoundWhenFreed) {
      // Replaces the text instead of extending it: the damage came to light at the free, so
      // "wrote" or "read" would not fit this call.
      text = fault.call + " freed " + block + " written past its end (" +
             Position(fault.offset, fault.bufferBytes) + ")";
    } else {
      text += block + " " + Position(fault.offset, fault.bufferBytes);
    }
  } else if (fault.region == FaultRegion::kElsewhere) {
    // No buffer to measure from, so the raw address is given.
    char address[48];
    std::snprintf(address, sizeof address, "address 0x%llx",
                  static_cast<unsigned long long>(fault.address));
    text += address;
  } else if (fault.region == FaultRegion::kIntoSource) {
    text += "into src " + Position(fault.offset, fault.bufferBytes);
  } else {
    text += buffer + " " + Position(fault.offset, fault.bufferBytes);
  }
  return text + " (" + fault.where + ")";
}

}  // namespace vxa::enginecheck
