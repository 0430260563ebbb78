// The platform layer's threads on std::thread, for test programs and fuzzers
// that replace the platform at link time: they are never unloaded, so the
// system threads the library uses gain them nothing.
#include <thread>

#include "platform/Platform.h"

namespace vxa::platform {

struct ThreadObject {
  std::thread thread;
};

ThreadHandle StartThread(void (*entry)(void*), void* argument, ErrorCode* error) noexcept {
  try {
    *error = kErrorSuccess;
    return new ThreadObject{std::thread(entry, argument)};
  } catch (...) {
    *error = kErrorNotEnoughMemory;
    return nullptr;
  }
}

void JoinThread(ThreadHandle thread) noexcept {
  if (thread == nullptr) return;
  thread->thread.join();
  delete thread;
}

}  // namespace vxa::platform
