/*
 * Polls a condition on the calling thread, testing it before the clock, so even a zero deadline
 * gets one look.
 */
#include "toolkit/system/WaitUntil.h"

#include <thread>

namespace vxa::tools {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace vxa::tools
