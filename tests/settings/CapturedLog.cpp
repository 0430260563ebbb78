#include "tests/settings/CapturedLog.h"

#include "platform/Platform.h"
#include "platform/ThreadSafety.h"

namespace vxa::testing {
namespace {

// Written by the settings code's threads, read by the test.
struct Log {
  Mutex mutex;
  std::vector<std::string> lines VXA_GUARDED_BY(mutex);
};

Log& TheLog() {
  static Log log;
  return log;
}

}  // namespace

void CapturedLog::Clear() {
  MutexLock lock(TheLog().mutex);
  TheLog().lines.clear();
}

std::vector<std::string> CapturedLog::Lines() {
  MutexLock lock(TheLog().mutex);
  return TheLog().lines;
}

}  // namespace vxa::testing

namespace vxa::platform {

void WriteDebugLine(const char* text) noexcept {
  try {
    MutexLock lock(testing::TheLog().mutex);
    testing::TheLog().lines.emplace_back(text);
  } catch (...) {
    // A line that cannot be kept is lost, as on a full debug channel.
  }
}

}  // namespace vxa::platform
