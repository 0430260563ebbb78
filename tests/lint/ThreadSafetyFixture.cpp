// What the thread-safety check must tell apart: an access under the lock
// that guards it, and (VXA_FIXTURE_UNGUARDED) one without. With
// VXA_FIXTURE_WINDOWS it compiles only for the MinGW target, with its headers.
#include "platform/ThreadSafety.h"

#ifdef VXA_FIXTURE_WINDOWS
#ifndef _WIN32
#error "not read for the MinGW target"
#endif
#include <windows.h>
#endif

namespace {

class Counter {
 public:
  void Add() VXA_EXCLUDES(mutex_) {
    vxa::MutexLock lock(mutex_);
    ++count_;
  }
#ifdef VXA_FIXTURE_UNGUARDED
  int Peek() const { return count_; }
#endif

 private:
  vxa::Mutex mutex_;
  int count_ VXA_GUARDED_BY(mutex_) = 0;
};

}  // namespace

void CountOnce() {
  Counter counter;
  counter.Add();
}
