#ifndef VXA_PLATFORM_POSIX_EVENTPOSIX_H_
#define VXA_PLATFORM_POSIX_EVENTPOSIX_H_

#include <condition_variable>

#include "platform/Platform.h"
#include "platform/ThreadSafety.h"

namespace vxa::platform {

// A manual-reset event: once signalled it stays so until reset.
struct EventObject {
  Mutex mutex;
  std::condition_variable_any signalled;
  bool isSignalled VXA_GUARDED_BY(mutex) = false;
};

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_EVENTPOSIX_H_
