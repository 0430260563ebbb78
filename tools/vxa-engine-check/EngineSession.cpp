/*
 * Makes the calls into one engine object and turns what goes wrong in them into log records. The
 * constructor creates the engine and the destructor destroys it; in between, Start, Stop,
 * SetBackground and the Process methods go through Call, which takes the lock, times the call and
 * picks the thread. Watched tells the watch, traps faults and looks for changes to the process and
 * the heap, and Note sorts the outcome into exceptions and faults.
 */
#include "tools/vxa-engine-check/EngineSession.h"

#include <chrono>

#include "engines/BackgroundEngine.h"
#include "engines/FramingEngine.h"
#include "tools/vxa-engine-check/AllocationCount.h"
#include "tools/vxa-engine-check/HeapGuard.h"
#include "tools/vxa-engine-check/ProcessIntegrity.h"

namespace vxa::enginecheck {
namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// These casts from void* check nothing: the caller must match the module's kind.
FramingEngine* AsFraming(void* engine) { return static_cast<FramingEngine*>(engine); }
BackgroundEngine* AsBackground(void* engine) { return static_cast<BackgroundEngine*>(engine); }

}  // namespace

EngineSession::EngineSession(Harness& harness, std::string checkId, std::string where)
    : harness_(harness), checkId_(std::move(checkId)), where_(std::move(where)) {
  const EngineModule::CreateFunction create = harness_.module.create();
  if (create == nullptr) return;
  void* made = nullptr;
  const char* name = LibraryInfoOf(harness_.module.kind()).createEntry;
  const TrappedCall outcome = Watched(name, [&] { made = create(); });
  // The pointer is taken only when create came back; a fault or an exception is logged instead.
  if (Note(name, outcome, nullptr, nullptr)) {
    engine_ = made;
  }
}

bool EngineSession::usable() const {
  MutexLock lock(harness_.callLock);
  return UsableLocked();
}

double EngineSession::lastMilliseconds() const {
  MutexLock lock(harness_.callLock);
  return lastMilliseconds_;
}

uint64_t EngineSession::lastAllocations() const {
  MutexLock lock(harness_.callLock);
  return lastAllocations_;
}

EngineSession::~EngineSession() {
  const EngineModule::DestroyFunction destroy = harness_.module.destroy();
  // An engine that faulted may be in any state, so its destroy entry is not called; one that only
  // threw is still destroyed.
  if (engine_ == nullptr || faulted_ || destroy == nullptr) return;
  void* engine = engine_;
  const char* name = LibraryInfoOf(harness_.module.kind()).destroyEntry;
  const TrappedCall outcome = Watched(name, [&] { destroy(engine); });
  Note(name, outcome, nullptr, nullptr);
}

template <typename Body>
TrappedCall EngineSession::Watched(const char* name, Body&& body) {
  // Must come before the body, so that the call is already named if it hangs or ends the process.
  if (harness_.watch != nullptr) harness_.watch->Entering(name, checkId_, where_);
  GuardHeapBlocks(true);
  TrappedCall outcome = RunTrapped(body);
  GuardHeapBlocks(false);
  // Reached after a trapped fault or exception too, as RunTrapped hands both back as an outcome.
  if (harness_.watch != nullptr) harness_.watch->Returned();
  const ProcessChanges changes = LookAfterCall();
  auto found = [&](bool seen, ProcessFinding finding) {
    if (seen && harness_.watch != nullptr) harness_.watch->Found(finding, name, checkId_, where_);
  };
  found(changes.startedProcess, ProcessFinding::kStartedProcess);
  found(changes.outputChanged, ProcessFinding::kOutputChanged);
  found(changes.faultHandlerReplaced, ProcessFinding::kFaultHandlerReplaced);
  NoteHeapOverruns(name);
  return outcome;
}

void EngineSession::NoteHeapOverruns(const char* name) {
  HeapBlock block;
  uint64_t pastEnd = 0;
  const uint64_t overruns = HeapOverruns(&block, &pastEnd);
  // The last count seen is kept in the harness's log, so only a change gives a record: one per
  // call, however many overruns it added.
  if (overruns == harness_.log.heapOverrunsSeen) return;
  harness_.log.heapOverrunsSeen = overruns;
  FaultRecord fault;
  fault.checkId = checkId_;
  fault.call = name;
  fault.where = where_;
  fault.region = FaultRegion::kHeapBlock;
  fault.heap = HeapFault::kFoundWhenFreed;
  // A 100-byte block at 0x1000 with pastEnd 4 gives address 0x1068 and offset 104.
  fault.address = block.start + block.bytes + pastEnd;
  fault.offset = static_cast<int64_t>(block.bytes + pastEnd);
  fault.bufferBytes = block.bytes;
  fault.write = true;
  harness_.log.faults.push_back(fault);
}

// True only when the call returned. An exception is logged but leaves faulted_ alone; any other
// end sets it, and the address is matched against source, destination, data and heap blocks in
// that order, the first hit naming the region.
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
    // For a source of 1000 bytes, offset 200 is into it, while -4 and 1000 lie outside.
    const bool inside = offset >= 0 && static_cast<uint64_t>(offset) < buffers->src().size();
    fault.region = inside ? FaultRegion::kIntoSource : FaultRegion::kOutsideSource;
    fault.bufferBytes = buffers->src().size();
  } else if (buffers != nullptr && buffers->dst().Locate(outcome.faultAddress, &offset)) {
    fault.region = FaultRegion::kOutsideDestination;
    fault.bufferBytes = buffers->dst().size();
  } else if (data != nullptr && data->Locate(outcome.faultAddress, &offset)) {
    fault.region = FaultRegion::kOutsideData;
    fault.bufferBytes = data->size();
  } else if (HeapBlock block; LocateHeapBlock(outcome.faultAddress, &block)) {
    fault.region = FaultRegion::kHeapBlock;
    fault.heap = block.freed ? HeapFault::kFreedBlock : HeapFault::kPastItsEnd;
    offset = static_cast<int64_t>(outcome.faultAddress - block.start);
    fault.bufferBytes = block.bytes;
  }
  fault.offset = offset;
  harness_.log.faults.push_back(fault);
  return false;
}

// Returns whether body ran and came back; an unusable session makes no call and gives false. The
// lambda writes to locals by reference, so the watcher's Run must not come back before it has
// finished.
template <typename Body>
bool EngineSession::Call(const char* name, bool onWatcher, FrameBuffers* buffers,
                         const GuardedFrame* data, std::vector<double>* holds, Body&& body) {
  bool returned = false;
  // All of it under the lock: the watcher's calls and this thread's may
  // come on one session at once.
  auto timed = [&] {
    MutexLock lock(harness_.callLock);
    if (!UsableLocked()) return;
    double milliseconds = 0;
    uint64_t allocations = 0;
    const TrappedCall outcome = Watched(name, [&] {
      // Measured inside the trap, so that messages and the switching of the heap guard stay out of
      // the time; if body faults or throws, both values stay 0.
      const uint64_t allocationsBefore = AllocationsSoFar();
      const auto start = std::chrono::steady_clock::now();
      body();
      milliseconds = MillisecondsSince(start);
      allocations = AllocationsSoFar() - allocationsBefore;
    });
    lastMilliseconds_ = milliseconds;
    lastAllocations_ = allocations;
    if (holds != nullptr) holds->push_back(milliseconds);
    returned = Note(name, outcome, buffers, data);
  };
  if (onWatcher) {
    harness_.watcher.Run(timed);
  } else {
    timed();
  }
  return returned;
}

// A framing engine is told only the size; a background engine also gets the stride, fourcc and
// frame bytes.
bool EngineSession::Start(const FrameFormat& format) {
  void* engine = engine_;
  if (harness_.module.kind() == EngineKind::kFraming) {
    return Call("Start", true, nullptr, nullptr, &harness_.log.startHolds,
                [&] { AsFraming(engine)->Start(format.width, format.height); });
  }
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

// Gives false without a call for a framing engine. size is passed on as given, whatever data's own
// size, and a null data reaches the engine as a null pointer.
bool EngineSession::SetBackground(uint32_t mode, const GuardedFrame* data, uint32_t size) {
  if (harness_.module.kind() != EngineKind::kBackground) return false;
  void* engine = engine_;
  const void* bytes = data != nullptr ? data->data() : nullptr;
  return Call("SetBackground", true, nullptr, data, &harness_.log.setBackgroundHolds,
              [&] { AsBackground(engine)->SetBackground(mode, bytes, size); });
}

// Runs on the calling thread and needs a framing module. In place, the destination buffer is both
// source and destination, so the picture must already be in it.
bool EngineSession::ProcessFraming(PixelRect* crop, FrameBuffers& buffers, uint32_t faceCount,
                                   PixelRect* faces, bool inPlace) {
  void* engine = engine_;
  void* src = inPlace ? buffers.dst().data() : buffers.src().data();
  void* dst = buffers.dst().data();
  return Call("Process", false, &buffers, nullptr, nullptr,
              [&] { AsFraming(engine)->Process(crop, src, dst, faceCount, faces); });
}

// The background counterpart, with the same in-place rule; with no holds list, its time is kept
// only as lastMilliseconds_.
bool EngineSession::ProcessBackground(FrameBuffers& buffers, FrameMetadata* meta, bool inPlace) {
  void* engine = engine_;
  void* src = inPlace ? buffers.dst().data() : buffers.src().data();
  void* dst = buffers.dst().data();
  return Call("Process", false, &buffers, nullptr, nullptr,
              [&] { AsBackground(engine)->Process(src, dst, meta); });
}

}  // namespace vxa::enginecheck
