#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_WATCHERTHREAD_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_WATCHERTHREAD_H_

// A second thread that makes the calls the library's settings watcher makes
// (Start, Stop, SetBackground), while frames come on the checker's own.

#include <condition_variable>
#include <functional>
#include <thread>

#include "platform/ThreadSafety.h"

namespace vxa::enginecheck {

class WatcherThread {
 public:
  WatcherThread();
  ~WatcherThread();
  WatcherThread(const WatcherThread&) = delete;
  WatcherThread& operator=(const WatcherThread&) = delete;

  // Runs |work| on the watcher thread and returns when it is done; from the
  // watcher thread itself, runs it at once.
  void Run(const std::function<void()>& work);
  // Starts |work| there and returns at once; Wait() for it.
  void Post(std::function<void()> work);
  void Wait();

 private:
  void Loop();

  Mutex mutex_;
  std::condition_variable_any changed_;
  std::function<void()> work_ VXA_GUARDED_BY(mutex_);
  bool busy_ VXA_GUARDED_BY(mutex_) = false;
  bool quit_ VXA_GUARDED_BY(mutex_) = false;
  std::thread thread_;
};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_WATCHERTHREAD_H_
