#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_ENGINESESSION_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_ENGINESESSION_H_

// One engine, made by its library and driven as the solution library drives
// it: Start, Stop and SetBackground on the watcher thread, Process on this
// one, never two calls at once. Every call is trapped and timed; faults and
// exceptions go to the log under the check that made the call. After a
// fault the engine is left alone: not called again, not destroyed.

#include <cstdint>
#include <string>

#include "VXASolution.h"
#include "engines/FrameFormat.h"
#include "engines/PixelRect.h"
#include "platform/ThreadSafety.h"
#include "tools/vxa-engine-check/CallLog.h"
#include "tools/vxa-engine-check/CallWatch.h"
#include "tools/vxa-engine-check/EngineModule.h"
#include "tools/vxa-engine-check/FaultTrap.h"
#include "tools/vxa-engine-check/FrameBuffers.h"
#include "tools/vxa-engine-check/WatcherThread.h"

namespace vxa::enginecheck {

// What every session of one library shares.
struct Harness {
  const EngineModule& module;
  CallLog& log;
  WatcherThread& watcher;
  // The library's lock around its engine calls; it also guards what the
  // sessions note of each call.
  Mutex callLock;
  CallWatch* watch = nullptr;
};

class EngineSession {
 public:
  EngineSession(Harness& harness, std::string checkId, std::string where);
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Made, and not faulted since.
  [[nodiscard]] bool usable() const VXA_EXCLUDES(harness_.callLock);
  [[nodiscard]] void* engine() const { return engine_; }
  [[nodiscard]] EngineKind kind() const { return harness_.module.kind(); }
  [[nodiscard]] const std::string& where() const { return where_; }
  void set_where(std::string where) { where_ = std::move(where); }

  // Each returns true when the call returned normally.
  bool Start(const FrameFormat& format);
  bool Stop(bool onWatcher = true);
  // |data| holds |bytes| bytes (null for none); |size| is what the engine is told.
  bool SetBackground(uint32_t mode, const GuardedFrame* data, uint32_t size);
  // |inPlace| hands dst over as src too.
  bool ProcessFraming(PixelRect* crop, FrameBuffers& buffers, uint32_t faceCount, PixelRect* faces,
                      bool inPlace = false);
  bool ProcessBackground(FrameBuffers& buffers, FrameMetadata* meta, bool inPlace = false);

  // Of the last Process call.
  [[nodiscard]] double lastMilliseconds() const VXA_EXCLUDES(harness_.callLock);
  [[nodiscard]] uint64_t lastAllocations() const VXA_EXCLUDES(harness_.callLock);

 private:
  // Runs |body| trapped, timed and under the call lock, on the watcher
  // thread or this one; |holds| gets its time.
  template <typename Body>
  bool Call(const char* name, bool onWatcher, FrameBuffers* buffers, const GuardedFrame* data,
            std::vector<double>* holds, Body&& body) VXA_EXCLUDES(harness_.callLock);
  [[nodiscard]] bool UsableLocked() const VXA_REQUIRES(harness_.callLock) {
    return engine_ != nullptr && !faulted_;
  }
  // Runs |body| trapped, the watch told and the engine's heap blocks
  // guarded; then looks at what it did to the process.
  template <typename Body>
  TrappedCall Watched(const char* name, Body&& body);
  bool Note(const char* name, const TrappedCall& outcome, FrameBuffers* buffers,
            const GuardedFrame* data) VXA_REQUIRES(harness_.callLock);
  // Logs a block of the engine's heap found overrun when it was freed.
  void NoteHeapOverruns(const char* name);

  Harness& harness_;
  std::string checkId_;
  std::string where_;
  void* engine_ = nullptr;
  bool faulted_ VXA_GUARDED_BY(harness_.callLock) = false;
  double lastMilliseconds_ VXA_GUARDED_BY(harness_.callLock) = 0;
  uint64_t lastAllocations_ VXA_GUARDED_BY(harness_.callLock) = 0;
};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_ENGINESESSION_H_
