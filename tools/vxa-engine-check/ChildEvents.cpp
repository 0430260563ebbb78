#include "tools/vxa-engine-check/ChildEvents.h"

#include <condition_variable>
#include <deque>
#include <thread>

#include "platform/ThreadSafety.h"

namespace vxa::enginecheck {
namespace {

constexpr ChildStream kStreams[] = {ChildStream::kChannel, ChildStream::kOutput,
                                    ChildStream::kErrors};
constexpr size_t kReadBytes = size_t{64} * 1024;

}  // namespace

// Owned by the threads as well, so that one left blocked on a stream some
// escaped process holds never reads freed memory.
struct ChildEvents::Shared {
  ChildProcess child;
  // Guards what the threads hand the reader of the events.
  Mutex mutex;
  std::condition_variable_any arrived;
  std::deque<ChildEvent> events VXA_GUARDED_BY(mutex);
  int running VXA_GUARDED_BY(mutex) = 0;  // Threads not yet done.

  void Push(ChildEvent event) {
    {
      MutexLock lock(mutex);
      events.push_back(std::move(event));
    }
    arrived.notify_all();
  }
};

ChildEvents::ChildEvents() : shared_(std::make_shared<Shared>()) {}

ChildEvents::~ChildEvents() {
  shared_->child.Kill();
  // The process's end comes promptly once killed; streams a process outside
  // its group or job still holds may never end, and their threads are left.
  MutexLock lock(shared_->mutex);
  shared_->arrived.wait_for(lock, std::chrono::seconds(5),
                            [&]() VXA_REQUIRES(shared_->mutex) { return shared_->running == 0; });
}

bool ChildEvents::Start(const std::vector<std::string>& arguments, std::string* error) {
  if (!shared_->child.Start(arguments, error)) return false;
  std::shared_ptr<Shared> shared = shared_;
  auto finish = [](Shared& state) {
    MutexLock lock(state.mutex);
    --state.running;
    state.arrived.notify_all();
  };
  {
    MutexLock lock(shared->mutex);
    shared->running = 4;
  }
  for (const ChildStream stream : kStreams) {
    std::thread([shared, stream, finish] {
      std::string buffer(kReadBytes, '\0');
      for (;;) {
        const size_t got = shared->child.Read(stream, buffer.data(), buffer.size());
        ChildEvent event;
        event.stream = stream;
        if (got == 0) {
          event.type = ChildEvent::Type::kStreamEnded;
          shared->Push(std::move(event));
          break;
        }
        event.bytes.assign(buffer.data(), got);
        shared->Push(std::move(event));
      }
      finish(*shared);
    }).detach();
  }
  std::thread([shared, finish] {
    ChildEvent event;
    event.type = ChildEvent::Type::kProcessEnded;
    event.end = shared->child.WaitForEnd();
    shared->Push(std::move(event));
    finish(*shared);
  }).detach();
  return true;
}

bool ChildEvents::Next(std::chrono::steady_clock::time_point deadline, ChildEvent* event) {
  MutexLock lock(shared_->mutex);
  if (!shared_->arrived.wait_until(lock, deadline, [&]() VXA_REQUIRES(shared_->mutex) {
        return !shared_->events.empty();
      })) {
    return false;
  }
  *event = std::move(shared_->events.front());
  shared_->events.pop_front();
  return true;
}

void ChildEvents::Kill() { shared_->child.Kill(); }

}  // namespace vxa::enginecheck
