#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CHILDEVENTS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CHILDEVENTS_H_

// A started engine process seen as one queue of events: bytes on each of
// its streams, each stream's end, and the process's end, from a thread per
// stream and one waiting for the process.
//
//   ChildEvents events;
//   if (!events.Start(arguments, &error)) ...
//   ChildEvent event;
//   while (events.Next(deadline, &event)) ...

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tools/vxa-engine-check/ChildProcess.h"

namespace vxa::enginecheck {

struct ChildEvent {
  enum class Type { kBytes, kStreamEnded, kProcessEnded };
  Type type = Type::kBytes;
  ChildStream stream = ChildStream::kChannel;
  std::string bytes;
  ChildEnd end;  // With kProcessEnded.
};

class ChildEvents {
 public:
  ChildEvents();
  // Kills the process if it still runs. A stream still open then (held by a
  // process that left the group or the job) is left to its thread.
  ~ChildEvents();
  ChildEvents(const ChildEvents&) = delete;
  ChildEvents& operator=(const ChildEvents&) = delete;

  bool Start(const std::vector<std::string>& arguments, std::string* error);
  // The next event, waiting until |deadline|; false when none came by then.
  bool Next(std::chrono::steady_clock::time_point deadline, ChildEvent* event);
  void Kill();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CHILDEVENTS_H_
