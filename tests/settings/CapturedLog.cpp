#include "tests/settings/CapturedLog.h"

#include <mutex>

#include "platform/Platform.h"

namespace vxa::testing {
namespace {

struct Log {
  std::mutex mutex;
  std::vector<std::string> lines;
};

Log& TheLog() {
  static Log log;
  return log;
}

}  // namespace

void CapturedLog::Clear() {
  std::lock_guard<std::mutex> lock(TheLog().mutex);
  TheLog().lines.clear();
}

std::vector<std::string> CapturedLog::Lines() {
  std::lock_guard<std::mutex> lock(TheLog().mutex);
  return TheLog().lines;
}

}  // namespace vxa::testing

namespace vxa::platform {

void WriteDebugLine(const char* text) noexcept {
  try {
    std::lock_guard<std::mutex> lock(testing::TheLog().mutex);
    testing::TheLog().lines.emplace_back(text);
  } catch (...) {
    // A line that cannot be kept is lost, as on a full debug channel.
  }
}

}  // namespace vxa::platform
