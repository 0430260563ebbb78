#include "samples/engines/background/PersonModelLoader.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <utility>

#include "samples/engines/common/ThisModule.h"
#include "toolkit/inference/OnnxRuntime.h"

namespace vxa::samples {
namespace {

Mutex g_holdMutex;
std::condition_variable_any g_holdChanged;
bool g_held VXA_GUARDED_BY(g_holdMutex) = false;

void Tell(const std::string& what) {
  std::fprintf(stderr, "[Brevane sample] %s; the person follows the face boxes\n", what.c_str());
}

}  // namespace

void PersonModelLoader::HoldLoads(bool hold) {
  {
    MutexLock lock(g_holdMutex);
    g_held = hold;
  }
  g_holdChanged.notify_all();
}

PersonModelLoader::PersonModelLoader(std::string folder)
    : folder_(std::move(folder)), thread_([this] { Run(); }) {}

PersonModelLoader::~PersonModelLoader() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // A held load is let go: the engine is going. Taking the hold's lock
  // first means the loader either sees |stopping_| or already waits.
  { MutexLock hold(g_holdMutex); }
  g_holdChanged.notify_all();
  thread_.join();
}

void PersonModelLoader::Failed(std::string* error) {
  if (state_.load(std::memory_order_relaxed) != ModelState::kReady) return;
  failure_.swap(*error);
  state_.store(ModelState::kAbsent, std::memory_order_release);
  failed_.store(true, std::memory_order_release);
  // Without the thread's lock, which the frame path never waits for; a
  // wake lost before the thread waits is told when the engine goes.
  changed_.notify_all();
}

bool PersonModelLoader::StopRequested() {
  MutexLock lock(mutex_);
  return stopping_;
}

ModelState PersonModelLoader::WaitWhileLoading(uint32_t milliseconds) {
  MutexLock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                    [this] { return state() != ModelState::kLoading; });
  return state();
}

void PersonModelLoader::Begin() {
  {
    MutexLock lock(mutex_);
    if (wanted_) return;
    wanted_ = true;
  }
  changed_.notify_all();
}

void PersonModelLoader::Run() {
  {
    // Nothing is loaded for an engine that never starts: a host makes both
    // engines for every object, whichever effect it then uses.
    MutexLock lock(mutex_);
    changed_.wait(lock, [this]() VXA_REQUIRES(mutex_) { return wanted_ || stopping_; });
  }
  {
    MutexLock hold(g_holdMutex);
    g_holdChanged.wait(hold, [this]() VXA_REQUIRES(g_holdMutex) {
      MutexLock lock(mutex_);
      return !g_held || stopping_;
    });
  }
  std::string error;
  bool loaded = false;
  if (StopRequested()) {
    error = "the engine went before it was loaded";
  } else if (folder_.empty()) {
    error = "cannot find the engine's own folder";
  } else {
    try {
      const inference::OnnxRuntime* runtime = inference::OnnxRuntime::Acquire(folder_, &error);
      // The runtime's environment and its thread outlive every engine, and
      // this module holds them: it must stay loaded from now on.
      if (runtime != nullptr && !PinThisModule()) {
        error = "cannot keep the engine loaded for ONNX Runtime";
      } else if (runtime != nullptr) {
        loaded = model_.Load(*runtime, folder_, &error);
      }
    } catch (const std::bad_alloc&) {
      error = "out of memory";
    }
  }
  if (!loaded && !StopRequested()) Tell("no person model (" + error + ")");
  {
    MutexLock lock(mutex_);
    state_.store(loaded ? ModelState::kReady : ModelState::kAbsent, std::memory_order_release);
  }
  changed_.notify_all();
  if (!loaded) return;
  // Stays for the one thing the frame path cannot do itself: say that the
  // model failed.
  MutexLock lock(mutex_);
  changed_.wait(lock, [this]() VXA_REQUIRES(mutex_) {
    return stopping_ || failed_.load(std::memory_order_acquire);
  });
  if (failed_.load(std::memory_order_acquire)) Tell("the person model failed (" + failure_ + ")");
}

}  // namespace vxa::samples
