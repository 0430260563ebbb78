#ifndef VXA_TOOLS_VXALOG_LINEQUEUE_H_
#define VXA_TOOLS_VXALOG_LINEQUEUE_H_

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/ThreadSafety.h"

namespace vxa::logviewer {

// The lines between the thread that empties the machine's debug output
// buffer and the one that prints them. Adding never waits: every process's
// OutputDebugString waits for the buffer, so a slow output must cost lines,
// never the writers' time. When the queue is full a line is dropped and
// counted; the count comes out in order, before the next line that fits.
//
//   LineQueue queue(4096);
//   queue.Push(line);                      // reading thread
//   LineQueue::Entry entry;                // printing thread
//   while (queue.Pop(std::nullopt, &entry) == LineQueue::PopResult::kEntry) ...
class LineQueue {
 public:
  struct Entry {
    uint64_t droppedBefore = 0;  // Lines dropped just before this entry.
    bool hasLine = false;        // False: only the count of lines dropped at the end.
    std::string line;
  };
  enum class PopResult { kEntry, kClosed, kTimedOut };

  explicit LineQueue(size_t capacity) : capacity_(capacity) {}

  void Push(std::string line) VXA_EXCLUDES(mutex_);
  // No more lines come; Pop gives what is left, then kClosed.
  void Close() VXA_EXCLUDES(mutex_);
  // Waits for the next entry, until |deadline| when there is one.
  PopResult Pop(std::optional<std::chrono::steady_clock::time_point> deadline, Entry* entry)
      VXA_EXCLUDES(mutex_);

 private:
  const size_t capacity_;
  Mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Entry> entries_ VXA_GUARDED_BY(mutex_);
  uint64_t dropped_ VXA_GUARDED_BY(mutex_) = 0;  // Dropped since the last entry queued.
  bool closed_ VXA_GUARDED_BY(mutex_) = false;
};

}  // namespace vxa::logviewer

#endif  // VXA_TOOLS_VXALOG_LINEQUEUE_H_
