/*
 * Makes one engine, drives it through trapped calls and logs what goes wrong. The public methods
 * wrap their arguments in a lambda for Call, which picks the thread, holds the lock, measures time
 * and allocations and passes the outcome to Note. Creation and destruction go straight to
 * RunTrapped, so they are neither timed nor locked. A fault makes the session unusable, and later
 * calls return false without reaching the engine; an exception is logged but leaves the session
 * usable.
 */
#include "tools/vxa-engine-check/EngineSession.h"

#include <chrono>

#include "engines/BackgroundEngine.h"
#include "engines/FramingEngine.h"
#include "tools/vxa-engine-check/AllocationCount.h"

namespace vxa::enginecheck {
namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The pointer comes from the library as void*, so these casts adjust nothing: it must already
// point to the interface that matches the module's kind.
FramingEngine* AsFraming(void* engine) { return static_cast<FramingEngine*>(engine); }
BackgroundEngine* AsBackground(void* engine) { return static_cast<BackgroundEngine*>(engine); }

}  // namespace

// Without a create entry point, or when create faults, throws or gives null, |engine_| stays null
// and the session is unusable from the start.
EngineSession::EngineSession(Harness& harness, std::string checkId, std::string where)
    : harness_(harness), checkId_(std::move(checkId)), where_(std::move(where)) {
  const EngineModule::CreateFunction create = harness_.module.create();
  if (create == nullptr) return;
  void* made = nullptr;
  const TrappedCall outcome = RunTrapped([&] { made = create(); });
  if (Note(LibraryInfoOf(harness_.module.kind()).createEntry, outcome, nullptr, nullptr)) {
    engine_ = made;
  }
}

EngineSession::~EngineSession() {
  const EngineModule::DestroyFunction destroy = harness_.module.destroy();
  // An engine is also left undestroyed when the library has no destroy entry point.
  if (engine_ == nullptr || faulted_ || destroy == nullptr) return;
  void* engine = engine_;
  const TrappedCall outcome = RunTrapped([&] { destroy(engine); });
  // A failing destroy is logged as well, so the harness and its log must outlive the session.
  Note(LibraryInfoOf(harness_.module.kind()).destroyEntry, outcome, nullptr, nullptr);
}

// Returns true only for a normal return. For a fault it looks for the address around the source,
// then the destination, then the background data; an address that belongs to none of them leaves
// the record's region at its default.
bool EngineSession::Note(const char* name, const TrappedCall& outcome, FrameBuffers* buffers,
                         const GuardedFrame* data) {
  if (outcome.end == CallEnd::kReturned) return true;
  if (outcome.end == CallEnd::kException) {
    harness_.log.exceptions.push_back({checkId_, name, where_, outcome.exception});
    return false;
  }
  faulted_ = true;
  FaultRecord fault;
  fault.checkId = checkId_;
  fault.call = name;
  fault.where = where_;
  fault.address = outcome.faultAddress;
  fault.write = outcome.faultWasWrite;
  int64_t offset = 0;
  if (buffers != nullptr && buffers->src().Locate(outcome.faultAddress, &offset)) {
    // Only the source tells its own bytes from its surroundings: in a buffer of 100 bytes, offsets
    // 0 to 99 are inside, while -1 and 100 are outside.
    const bool inside = offset >= 0 && static_cast<uint64_t>(offset) < buffers->src().size();
    fault.region = inside ? FaultRegion::kIntoSource : FaultRegion::kOutsideSource;
    fault.bufferBytes = buffers->src().size();
  } else if (buffers != nullptr && buffers->dst().Locate(outcome.faultAddress, &offset)) {
    fault.region = FaultRegion::kOutsideDestination;
    fault.bufferBytes = buffers->dst().size();
  } else if (data != nullptr && data->Locate(outcome.faultAddress, &offset)) {
    fault.region = FaultRegion::kOutsideData;
    fault.bufferBytes = data->size();
  }
  fault.offset = offset;
  harness_.log.faults.push_back(fault);
  return false;
}

template <typename Body>
bool EngineSession::Call(const char* name, bool onWatcher, FrameBuffers* buffers,
                         const GuardedFrame* data, std::vector<double>* holds, Body&& body) {
  if (!usable()) return false;
  // Filled in by |timed|, possibly on the watcher thread, and read right after it, so the
  // watcher's Run must not return before |timed| is done.
  TrappedCall outcome;
  double milliseconds = 0;
  uint64_t allocations = 0;
  auto timed = [&] {
    // Taken on the thread that makes the call and before the clock starts, so waiting for the lock
    // does not count as engine time.
    std::lock_guard<std::mutex> lock(harness_.callLock);
    const uint64_t allocationsBefore = AllocationsSoFar();
    const auto start = std::chrono::steady_clock::now();
    outcome = RunTrapped(body);
    milliseconds = MillisecondsSince(start);
    allocations = AllocationsSoFar() - allocationsBefore;
  };
  if (onWatcher) {
    harness_.watcher.Run(timed);
  } else {
    timed();
  }
  // Every call made through here overwrites these, Start and Stop included, so read them right
  // after the Process call they should describe.
  lastMilliseconds_ = milliseconds;
  lastAllocations_ = allocations;
  // The time is kept even when the call faulted or threw.
  if (holds != nullptr) holds->push_back(milliseconds);
  return Note(name, outcome, buffers, data);
}

bool EngineSession::Start(const FrameFormat& format) {
  void* engine = engine_;
  if (harness_.module.kind() == EngineKind::kFraming) {
    return Call("Start", true, nullptr, nullptr, &harness_.log.startHolds,
                [&] { AsFraming(engine)->Start(format.width, format.height); });
  }
  // The background engine is told the row layout, pixel format and frame size in bytes; the
  // framing engine above gets only width and height.
  const uint64_t bytes = FrameBytesOf(format);
  return Call("Start", true, nullptr, nullptr, &harness_.log.startHolds, [&] {
    AsBackground(engine)->Start(format.width, format.height, format.stride, format.fourcc, bytes);
  });
}

bool EngineSession::Stop(bool onWatcher) {
  void* engine = engine_;
  return Call("Stop", onWatcher, nullptr, nullptr, &harness_.log.stopHolds, [&] {
    if (harness_.module.kind() == EngineKind::kFraming) {
      AsFraming(engine)->Stop();
    } else {
      AsBackground(engine)->Stop();
    }
  });
}

// |size| goes to the engine as given and is not compared with |data|, so a check can announce a
// size that differs from the buffer. On a framing engine this returns false without a call or a
// log entry.
bool EngineSession::SetBackground(uint32_t mode, const GuardedFrame* data, uint32_t size) {
  if (harness_.module.kind() != EngineKind::kBackground) return false;
  void* engine = engine_;
  const void* bytes = data != nullptr ? data->data() : nullptr;
  return Call("SetBackground", true, nullptr, data, &harness_.log.setBackgroundHolds,
              [&] { AsBackground(engine)->SetBackground(mode, bytes, size); });
}

// The kind is not tested here, so the caller must hold a session of a framing engine. Process
// passes no list for its times; the caller takes them from lastMilliseconds().
bool EngineSession::ProcessFraming(PixelRect* crop, FrameBuffers& buffers, uint32_t faceCount,
                                   PixelRect* faces) {
  void* engine = engine_;
  void* src = buffers.src().data();
  void* dst = buffers.dst().data();
  return Call("Process", false, &buffers, nullptr, nullptr,
              [&] { AsFraming(engine)->Process(crop, src, dst, faceCount, faces); });
}

// Needs a session of a background engine. |meta| reaches the engine as the caller's own pointer,
// not as a copy.
bool EngineSession::ProcessBackground(FrameBuffers& buffers, FrameMetadata* meta) {
  void* engine = engine_;
  void* src = buffers.src().data();
  void* dst = buffers.dst().data();
  return Call("Process", false, &buffers, nullptr, nullptr,
              [&] { AsBackground(engine)->Process(src, dst, meta); });
}

}  // namespace vxa::enginecheck
