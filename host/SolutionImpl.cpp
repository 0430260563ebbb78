#include "host/SolutionImpl.h"

#include <memory>
#include <new>
#include <system_error>

#include "diag/Log.h"
#include "engines/EngineLibrary.h"
#include "engines/GuardedCall.h"
#include "framing/FramingPass.h"
#include "settings/ApplySettings.h"

namespace vxa {

// The unique_ptr owns the object until release(), so each early return also runs the destructor,
// which gives back engines that were already loaded.
SolutionImpl* SolutionImpl::Create() noexcept {
  std::unique_ptr<SolutionImpl> object(new (std::nothrow) SolutionImpl());
  if (!object) return nullptr;
  if (!object->LoadEngines()) return nullptr;
  try {
    // The raw pointer stays valid for the thread's whole life, since the destructor resets the
    // watcher before anything else goes.
    object->watcher_.emplace([raw = object.get()] { raw->ApplySettingsFromWatcher(); });
  } catch (const std::system_error& failure) {
    LogError("[jxv] Error in thread creation (%d)", failure.code().value());
    return nullptr;
  } catch (...) {
    LogError("[jxv] Error in thread creation (%d)", -1);
    return nullptr;
  }
  return object.release();
}

bool SolutionImpl::LoadEngines() {
  // No other thread sees the object yet; the lock costs nothing here.
  MutexLock lock(mutex_);
  LibraryFolderPath folder;
  bool createFailed = false;
  void* framing = LoadEngine(kFramingLibrary, folder, framingLibrary_, &createFailed);
  if (createFailed) return false;
  void* background = LoadEngine(kBackgroundLibrary, folder, backgroundLibrary_, &createFailed);
  if (createFailed) {
    if (framing != nullptr) DestroyEngine(kFramingLibrary, framingLibrary_.get(), framing);
    return false;
  }
  state_.framingEngine = static_cast<FramingEngine*>(framing);
  state_.backgroundEngine = static_cast<BackgroundEngine*>(background);
  enginesLoaded_ = true;
  return true;
}

SolutionImpl::~SolutionImpl() {
  watcher_.reset();
  // A host call still inside an engine returns first: the engines and their
  // libraries outlive it. Taken after the watcher has ended, since the
  // watcher applies under the same lock.
  MutexLock lock(mutex_);
  // Engines go back to their libraries without a Stop, whatever their state.
  if (enginesLoaded_) {
    DestroyEngine(kFramingLibrary, framingLibrary_.get(), state_.framingEngine);
    DestroyEngine(kBackgroundLibrary, backgroundLibrary_.get(), state_.backgroundEngine);
  }
}

#if !defined(_MSC_VER)
void* SolutionImpl::DestroyFromSlotZero(unsigned int flags) {
  this->~SolutionImpl();
  if ((flags & 1u) != 0) ::operator delete(this);
  return this;
}
#endif

int32_t SolutionImpl::SetFormat(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc) {
  MutexLock lock(mutex_);
  FrameFormat format;
  format.width = width;
  format.height = height;
  format.stride = stride;
  format.fourcc = fourcc;
  ApplyFormat(state_, format, ReadSettingsSnapshot());
  return 0;
}

int32_t SolutionImpl::Process(void* src, void* dst, FrameMetadata* meta) {
  MutexLock lock(mutex_);
  if (state_.framingState == EngineState::kOn && state_.backgroundState == EngineState::kOff) {
    FramingEngine* const engine = state_.framingEngine;
    const FrameFormat format = state_.format;
    GuardedEngineCall(state_.calls.framingProcess,
                      [&] { RunFramingPass(engine, format, src, dst, meta); });
  } else if (state_.framingState == EngineState::kOff &&
             state_.backgroundState == EngineState::kOn && !state_.framingHeldBack) {
    BackgroundEngine* const engine = state_.backgroundEngine;
    GuardedEngineCall(state_.calls.backgroundProcess, [&] { engine->Process(src, dst, meta); });
  }
  return 0;
}

void SolutionImpl::Stop() {
  MutexLock lock(mutex_);
  // A stopped engine still counts as started: the states stay as they are.
  if (state_.framingState == EngineState::kOn) {
    FramingEngine* const engine = state_.framingEngine;
    GuardedEngineCall(state_.calls.framingStop, [&] { engine->Stop(); });
  }
  if (state_.backgroundState == EngineState::kOn) {
    BackgroundEngine* const engine = state_.backgroundEngine;
    GuardedEngineCall(state_.calls.backgroundStop, [&] { engine->Stop(); });
  }
  LogTrace("[jxv] Orvex: %s, Brevane: %s", StateText(state_.framingState),
           StateText(state_.backgroundState));
}

void SolutionImpl::ApplySettingsFromWatcher() noexcept {
  MutexLock lock(mutex_);
  // Read under the lock too: a snapshot read before another thread's
  // newer one must not be applied after it.
  ApplySettings(state_, ReadSettingsSnapshot());
}

}  // namespace vxa
