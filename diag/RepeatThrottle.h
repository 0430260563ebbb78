#ifndef VXA_DIAG_REPEATTHROTTLE_H_
#define VXA_DIAG_REPEATTHROTTLE_H_

#include <cstdint>

namespace vxa {

// Decides which occurrences of a line that may come on every frame (an
// engine that throws each time it is called) are written: the first as it
// is, then at most one summary of the occurrences since the last line per
// window; after a quiet window the line comes in full again. Holds no clock
// of its own, so the caller passes a monotonic time.
//
//   uint32_t repeats = 0;
//   switch (throttle.Occurred(nowMilliseconds, &repeats)) {
//     case RepeatThrottle::Verdict::kWriteLine: LogError("%s", line); break;
//     case RepeatThrottle::Verdict::kWriteRepeats: ... "repeated %u times", repeats
//     case RepeatThrottle::Verdict::kCount: break;
//   }
class RepeatThrottle {
 public:
  static constexpr int64_t kWindowMilliseconds = 10000;

  enum class Verdict {
    kWriteLine,     // Write the line itself.
    kWriteRepeats,  // Write that it came *repeats more times since its last line.
    kCount,         // Write nothing; it is counted for the next summary.
  };

  Verdict Occurred(int64_t nowMilliseconds, uint32_t* repeats) noexcept {
    const bool windowOver = written_ && nowMilliseconds - lastWrittenAt_ >= kWindowMilliseconds;
    if (written_ && !windowOver) {
      if (unreported_ != UINT32_MAX) ++unreported_;
      return Verdict::kCount;
    }
    written_ = true;
    lastWrittenAt_ = nowMilliseconds;
    if (unreported_ == 0) return Verdict::kWriteLine;
    *repeats = unreported_ == UINT32_MAX ? unreported_ : unreported_ + 1;
    unreported_ = 0;
    return Verdict::kWriteRepeats;
  }

  // The occurrences counted and not yet written in a summary; the count
  // starts again at 0.
  uint32_t TakeUnreported() noexcept {
    const uint32_t unreported = unreported_;
    unreported_ = 0;
    return unreported;
  }

 private:
  bool written_ = false;
  int64_t lastWrittenAt_ = 0;
  uint32_t unreported_ = 0;
};

}  // namespace vxa

#endif  // VXA_DIAG_REPEATTHROTTLE_H_
