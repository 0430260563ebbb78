#ifndef VXA_PLATFORM_POSIX_EVENTPOSIX_H_
#define VXA_PLATFORM_POSIX_EVENTPOSIX_H_

#include <condition_variable>
#include <mutex>

#include "platform/Platform.h"

namespace vxa::platform {

// A manual-reset event: once signalled it stays so until reset.
struct EventObject {
  std::mutex mutex;
  std::condition_variable signalled;
  bool isSignalled = false;
};

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_EVENTPOSIX_H_
