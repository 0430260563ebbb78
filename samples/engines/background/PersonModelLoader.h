// The background sample's thread for its person model: asked once the
// engine first starts, it loads ONNX Runtime and the models from the
// engine's own folder while frames already flow (on the face boxes), then
// hands the model over once, and tells in one line on stderr when there is
// no model to load or the model later fails. The frame path only ever reads
// an atomic flag.
//
//   PersonModelLoader loader(folder);
//   loader.Begin();                     // returns at once
//   // per frame:
//   if (PersonModel* model = loader.Ready()) ... segment ...; else ... face boxes ...
#ifndef VXA_SAMPLES_ENGINES_BACKGROUND_PERSONMODELLOADER_H_
#define VXA_SAMPLES_ENGINES_BACKGROUND_PERSONMODELLOADER_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/ThreadSafety.h"
#include "samples/engines/background/PersonModel.h"

namespace vxa::samples {

enum class ModelState : int32_t { kLoading = -1, kAbsent = 0, kReady = 1 };

class PersonModelLoader {
 public:
  // Will load from the UTF-8 |folder| (empty: the folder could not be
  // found, which is told as such).
  explicit PersonModelLoader(std::string folder);
  // Waits for a load in progress.
  ~PersonModelLoader();
  PersonModelLoader(const PersonModelLoader&) = delete;
  PersonModelLoader& operator=(const PersonModelLoader&) = delete;

  // Starts the load, once; returns at once.
  void Begin();

  // The frame path's side. The model once loaded and still sound, else
  // null; one caller at a time uses it.
  PersonModel* Ready() {
    return state_.load(std::memory_order_acquire) == ModelState::kReady ? &model_ : nullptr;
  }
  // The model failed on a frame: set aside for good, and told by the thread.
  // Takes |error| by swapping, so nothing is copied on the frame path.
  void Failed(std::string* error);

  [[nodiscard]] ModelState state() const { return state_.load(std::memory_order_acquire); }
  // For tests: waits up to |milliseconds| while the model is loading (or
  // not yet asked for).
  ModelState WaitWhileLoading(uint32_t milliseconds);

  // For tests, process-wide: while held, loaders wait before they load.
  static void HoldLoads(bool hold);

 private:
  void Run();
  bool StopRequested();

  std::string folder_;
  PersonModel model_;
  std::atomic<ModelState> state_{ModelState::kLoading};
  // Guards what the engine asks of the thread.
  Mutex mutex_;
  std::condition_variable_any changed_;
  bool wanted_ VXA_GUARDED_BY(mutex_) = false;
  bool stopping_ VXA_GUARDED_BY(mutex_) = false;
  std::atomic<bool> failed_{false};
  std::string failure_;  // Written by the frame path before |failed_|.
  std::thread thread_;   // Last: starts once everything above exists.
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_BACKGROUND_PERSONMODELLOADER_H_
