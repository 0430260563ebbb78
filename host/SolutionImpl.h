#ifndef VXA_HOST_SOLUTIONIMPL_H_
#define VXA_HOST_SOLUTIONIMPL_H_

#include <cstdint>
#include <optional>

#include "VXASolution.h"
#include "platform/Platform.h"
#include "platform/ThreadSafety.h"
#include "settings/SettingsWatcher.h"
#include "settings/SolutionState.h"

namespace vxa {

// The one implementation of IVXA_Solution. It owns the two engine libraries
// and their engines, the change event and the settings watcher thread.
//
// One mutex keeps the host's calls and the watcher's applying of the settings
// apart. Engine Start and Stop calls run under it, from SetFormat, Stop and
// the watcher alike, so a Process call waits while an engine starts or stops.
// No exception from an engine leaves the object: each engine call is guarded
// and logged.
class SolutionImpl final : public IVXA_Solution {
 public:
  // Loads the engines and starts the watcher; null after a logged failure.
  static SolutionImpl* Create() noexcept;
  ~SolutionImpl();

  SolutionImpl(const SolutionImpl&) = delete;
  SolutionImpl& operator=(const SolutionImpl&) = delete;

#if !defined(_MSC_VER)
  void* DestroyFromSlotZero(unsigned int flags) override;
#endif
  int32_t SetFormat(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc) override;
  int32_t Process(void* src, void* dst, FrameMetadata* meta) override;
  void Stop() override;

 private:
  SolutionImpl() = default;
  // False when an engine's creation raised an error; no engine is left then.
  bool LoadEngines() VXA_EXCLUDES(mutex_);
  void ApplySettingsFromWatcher() noexcept VXA_EXCLUDES(mutex_);

  Mutex mutex_;
  SolutionState state_ VXA_GUARDED_BY(mutex_);
  // Released in reverse order: the background library, then the framing
  // library. The watcher ends, and the engines are destroyed, before either.
  platform::UniqueLibrary framingLibrary_;
  platform::UniqueLibrary backgroundLibrary_;
  bool enginesLoaded_ = false;  // Both libraries were handled; destroy their engines.
  // Started once the engines are there; creation returns once it follows the
  // settings, so no change written after createSolution() returns goes unseen.
  std::optional<SettingsWatcher> watcher_;
};

}  // namespace vxa

#endif  // VXA_HOST_SOLUTIONIMPL_H_
