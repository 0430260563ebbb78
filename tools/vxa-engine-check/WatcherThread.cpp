/*
 * Passes one job at a time to a second thread: busy_ stays set from Post until the job has
 * returned, which holds back both Wait and the next Post.
 */
#include "tools/vxa-engine-check/WatcherThread.h"

namespace vxa::enginecheck {

// The thread is the last member declared, so everything Loop uses exists before it starts.
WatcherThread::WatcherThread() : thread_([this] { Loop(); }) {}

WatcherThread::~WatcherThread() {
  {
    MutexLock lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WatcherThread::Run(const std::function<void()>& work) {
  if (std::this_thread::get_id() == thread_.get_id()) {
    work();  // Already there.
    return;
  }
  Post(work);
  Wait();
}

void WatcherThread::Post(std::function<void()> work) {
  MutexLock lock(mutex_);
  changed_.wait(lock, [this]() VXA_REQUIRES(mutex_) { return !busy_; });
  work_ = std::move(work);
  busy_ = true;
  changed_.notify_all();
}

void WatcherThread::Wait() {
  MutexLock lock(mutex_);
  changed_.wait(lock, [this]() VXA_REQUIRES(mutex_) { return !busy_; });
}

void WatcherThread::Loop() {
  MutexLock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this]() VXA_REQUIRES(mutex_) { return busy_ || quit_; });
    // Checked before quit_, so a job already posted still runs when the destructor is waiting.
    if (busy_) {
      std::function<void()> work = std::move(work_);
      lock.unlock();
      work();
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    } else if (quit_) {
      return;
    }
  }
}

}  // namespace vxa::enginecheck
