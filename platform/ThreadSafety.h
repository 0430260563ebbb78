#ifndef VXA_PLATFORM_THREADSAFETY_H_
#define VXA_PLATFORM_THREADSAFETY_H_

// Which lock guards what, in clang's thread-safety attributes, so that
// -Wthread-safety (tools/run-lint.sh) checks every access; other compilers
// see nothing. Mutex and MutexLock are std::mutex and std::lock_guard that
// clang knows as a capability and its scope; a MutexLock also serves
// std::condition_variable_any, whose wait unlocks and locks it again.
//
//   Mutex mutex_;
//   std::condition_variable_any changed_;
//   int count_ VXA_GUARDED_BY(mutex_) = 0;
//   void WaitForOne() VXA_EXCLUDES(mutex_) {
//     MutexLock lock(mutex_);
//     changed_.wait(lock, [this]() VXA_REQUIRES(mutex_) { return count_ > 0; });
//     --count_;
//   }

#include <mutex>

#if defined(__clang__)
#define VXA_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VXA_THREAD_ANNOTATION(x)
#endif

#define VXA_CAPABILITY(kind) VXA_THREAD_ANNOTATION(capability(kind))
#define VXA_SCOPED_CAPABILITY VXA_THREAD_ANNOTATION(scoped_lockable)
#define VXA_GUARDED_BY(lock) VXA_THREAD_ANNOTATION(guarded_by(lock))
#define VXA_PT_GUARDED_BY(lock) VXA_THREAD_ANNOTATION(pt_guarded_by(lock))
#define VXA_REQUIRES(...) VXA_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define VXA_ACQUIRE(...) VXA_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define VXA_TRY_ACQUIRE(...) VXA_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define VXA_RELEASE(...) VXA_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define VXA_EXCLUDES(...) VXA_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define VXA_NO_THREAD_SAFETY_ANALYSIS VXA_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace vxa {

class VXA_CAPABILITY("mutex") Mutex {
 public:
  void lock() VXA_ACQUIRE() { mutex_.lock(); }
  void unlock() VXA_RELEASE() { mutex_.unlock(); }
  // True when taken; then a MutexLock adopts it.
  bool try_lock() VXA_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

 private:
  std::mutex mutex_;
};

class VXA_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) VXA_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  // Takes over |mutex|, already held (a try_lock that succeeded).
  MutexLock(Mutex& mutex, std::adopt_lock_t /*held*/) VXA_REQUIRES(mutex) : mutex_(mutex) {}
  ~MutexLock() VXA_RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // For a condition variable's wait only: the lock is held again when the
  // wait returns.
  void lock() VXA_ACQUIRE() { mutex_.lock(); }
  void unlock() VXA_RELEASE() { mutex_.unlock(); }

 private:
  Mutex& mutex_;
};

}  // namespace vxa

#endif  // VXA_PLATFORM_THREADSAFETY_H_
