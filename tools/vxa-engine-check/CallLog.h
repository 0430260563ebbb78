#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CALLLOG_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CALLLOG_H_

// What went wrong in calls into one engine library over the whole run, and
// how long the calls that hold frames back took. The checks read it.

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::enginecheck {

// Where a faulting access went.
enum class FaultRegion {
  kOutsideSource,       // Before or after src.
  kIntoSource,          // A write into the read-only src.
  kOutsideDestination,  // Before or after dst.
  kOutsideData,         // Past the data SetBackground was given.
  kHeapBlock,           // A block of the engine's own heap: see HeapFault.
  kElsewhere,           // No buffer of ours.
};

enum class HeapFault {
  kPastItsEnd,      // Faulted on the guard page after the block.
  kFreedBlock,      // Faulted on a block freed already.
  kFoundWhenFreed,  // Bytes after the block found changed when it was freed.
};

struct FaultRecord {
  std::string checkId;  // The check whose case faulted.
  std::string call;     // "Process", "Start", ...
  std::string where;    // The case, e.g. "NV12 640x360, dst ends at a guard page".
  FaultRegion region = FaultRegion::kElsewhere;
  int64_t offset = 0;  // From the buffer's first byte.
  uint64_t bufferBytes = 0;
  uintptr_t address = 0;
  bool write = false;
  HeapFault heap = HeapFault::kPastItsEnd;  // With kHeapBlock.
};

struct ExceptionRecord {
  std::string checkId;
  std::string call;
  std::string where;
  std::string what;
};

struct CallLog {
  std::vector<FaultRecord> faults;
  std::vector<ExceptionRecord> exceptions;
  // Milliseconds each call took: the library makes them under the lock that
  // Process takes, so frames wait this long.
  std::vector<double> startHolds;
  std::vector<double> stopHolds;
  std::vector<double> setBackgroundHolds;
  uint64_t heapOverrunsSeen = 0;
};

// "wrote 1 byte past the end of dst (offset 460800 of 460800 bytes)"-like
// wording for reports.
std::string DescribeFault(const FaultRecord& fault);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CALLLOG_H_
