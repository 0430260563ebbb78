#include "tools/vxa-log/LineQueue.h"

#include <utility>

namespace vxa::logviewer {

void LineQueue::Push(std::string line) {
  {
    MutexLock lock(mutex_);
    if (entries_.size() >= capacity_) {
      ++dropped_;
      return;
    }
    entries_.push_back(Entry{dropped_, true, std::move(line)});
    dropped_ = 0;
  }
  changed_.notify_one();
}

void LineQueue::Close() {
  {
    MutexLock lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

LineQueue::PopResult LineQueue::Pop(std::optional<std::chrono::steady_clock::time_point> deadline,
                                    Entry* entry) {
  MutexLock lock(mutex_);
  const auto ready = [this]() VXA_REQUIRES(mutex_) { return !entries_.empty() || closed_; };
  if (!deadline) {
    changed_.wait(lock, ready);
  } else if (!changed_.wait_until(lock, *deadline, ready)) {
    return PopResult::kTimedOut;
  }
  if (!entries_.empty()) {
    *entry = std::move(entries_.front());
    entries_.pop_front();
    return PopResult::kEntry;
  }
  if (dropped_ != 0) {
    *entry = Entry{dropped_, false, {}};
    dropped_ = 0;
    return PopResult::kEntry;
  }
  return PopResult::kClosed;
}

}  // namespace vxa::logviewer
