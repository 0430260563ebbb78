#include "host/SolutionImpl.h"

#include <memory>
#include <new>
#include <system_error>

#include "diag/Log.h"
#include "engines/EngineLibrary.h"
#include "engines/GuardedCall.h"
#include "framing/FramingPass.h"
#include "platform/FaultInjection.h"
#include "settings/ApplySettings.h"
#include "settings/SettingsWatcher.h"

namespace vxa {

SolutionImpl* SolutionImpl::Create() noexcept {
  std::unique_ptr<SolutionImpl> object(new (std::nothrow) SolutionImpl());
  if (!object) return nullptr;
  if (!object->LoadEngines()) return nullptr;
  uint32_t error = 0;
  object->changeEvent_.reset(platform::CreateManualResetEvent(&error));
  object->eventCreationError_ = error;
  if (platform::InjectedFailure(platform::Operation::kStartThread, &error)) {
    LogError("[jxv] Error in thread creation (%d)", static_cast<int>(error));
    return nullptr;
  }
  try {
    object->StartWatcher();
  } catch (const std::system_error& failure) {
    LogError("[jxv] Error in thread creation (%d)", failure.code().value());
    return nullptr;
  } catch (...) {
    LogError("[jxv] Error in thread creation (%d)", -1);
    return nullptr;
  }
  object->WaitForWatcherReady();
  return object.release();
}

bool SolutionImpl::LoadEngines() {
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

void SolutionImpl::StartWatcher() {
  WatcherLink link;
  link.changeEvent = changeEvent_.get();
  link.eventCreationError = eventCreationError_;
  link.stopRequested = &stopRequested_;
  link.apply = [this] { ApplySettingsFromWatcher(); };
  link.ready = [this] { MarkWatcherReady(); };
  watcher_ = std::thread([link = std::move(link)] { SettingsWatcher(link); });
}

void SolutionImpl::MarkWatcherReady() noexcept {
  {
    std::lock_guard<std::mutex> lock(readyMutex_);
    watcherReady_ = true;
  }
  readyChanged_.notify_all();
}

void SolutionImpl::WaitForWatcherReady() {
  std::unique_lock<std::mutex> lock(readyMutex_);
  readyChanged_.wait(lock, [this] { return watcherReady_; });
}

SolutionImpl::~SolutionImpl() {
  stopRequested_.store(true);
  if (changeEvent_) platform::SignalEvent(changeEvent_.get());
  if (watcher_.joinable()) watcher_.join();
  // A host call still inside an engine returns first: the engines and their
  // libraries outlive it. Taken after the join, since the watcher applies
  // under the same lock.
  std::lock_guard<std::mutex> lock(mutex_);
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
  std::lock_guard<std::mutex> lock(mutex_);
  FrameFormat format;
  format.width = width;
  format.height = height;
  format.stride = stride;
  format.fourcc = fourcc;
  ApplyFormat(state_, format);
  return 0;
}

int32_t SolutionImpl::Process(void* src, void* dst, FrameMetadata* meta) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_.framingState == EngineState::kOn && state_.backgroundState == EngineState::kOff) {
    GuardedEngineCall(kFramingEngineName, "Process",
                      [&] { RunFramingPass(state_.framingEngine, state_.format, src, dst, meta); });
  } else if (state_.framingState == EngineState::kOff &&
             state_.backgroundState == EngineState::kOn && !state_.framingHeldBack) {
    BackgroundEngine* const engine = state_.backgroundEngine;
    GuardedEngineCall(kBackgroundEngineName, "Process", [&] { engine->Process(src, dst, meta); });
  }
  return 0;
}

void SolutionImpl::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A stopped engine still counts as started: the states stay as they are.
  if (state_.framingState == EngineState::kOn) {
    FramingEngine* const engine = state_.framingEngine;
    GuardedEngineCall(kFramingEngineName, "Stop", [&] { engine->Stop(); });
  }
  if (state_.backgroundState == EngineState::kOn) {
    BackgroundEngine* const engine = state_.backgroundEngine;
    GuardedEngineCall(kBackgroundEngineName, "Stop", [&] { engine->Stop(); });
  }
  LogTrace("[jxv] Orvex: %s, Brevane: %s", StateText(state_.framingState),
           StateText(state_.backgroundState));
}

void SolutionImpl::ApplySettingsFromWatcher() noexcept {
  std::lock_guard<std::mutex> lock(mutex_);
  ApplySettings(state_);
}

}  // namespace vxa
