// How a finished picture reaches the frames without the worker ever waiting
// for the frame path's lock: a host calling Process back to back holds that
// lock nearly all the time, and a worker queued on it could wait for seconds.
//
// The worker publishes a result in a one-place slot; the frame path takes it
// when it next runs (an atomic exchange: no lock, no wait, no allocation),
// uses it, and gives it back holding whatever it replaced, to be freed on
// the worker. A result nobody took before the next one came is stale and is
// freed by the worker too.
//
//   worker:      handover.Publish(std::move(result));  ...  handover.FreeGivenBack();
//   frame path:  if (PictureResult* r = handover.Take()) { use(*r); handover.GiveBack(r); }
#ifndef VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREHANDOVER_H_
#define VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREHANDOVER_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vxa::samples {

struct PictureResult {
  uint64_t ticket = 0;  // The request's.
  // The same file as the last picture made, for the same frame, which the
  // caller still holds: nothing was decoded, the caller shows what it has.
  bool unchanged = false;
  std::vector<uint8_t> frame;              // The picture in the frame's format; empty on failure.
  std::string error;                       // Why, on failure: one line's worth.
  PictureResult* nextGivenBack = nullptr;  // The hand-over's own link.
};

class PictureHandover {
 public:
  PictureHandover() = default;
  ~PictureHandover();  // Frees whatever is still published or given back.
  PictureHandover(const PictureHandover&) = delete;
  PictureHandover& operator=(const PictureHandover&) = delete;

  // Worker side, one thread. Puts |result| in the slot, freeing one that
  // was never taken.
  void Publish(std::unique_ptr<PictureResult> result);
  // Frees what the frame side gave back; false when there was nothing.
  bool FreeGivenBack();
  [[nodiscard]] bool HasGivenBack() const {
    return givenBack_.load(std::memory_order_acquire) != nullptr;
  }
  // True while some published result has not yet come back to be freed.
  [[nodiscard]] bool Outstanding() const { return outstanding_ > 0; }

  // Frame side, one thread at a time: neither waits, allocates nor frees.
  // The published result, or null; the caller owns it until GiveBack.
  PictureResult* Take() { return slot_.exchange(nullptr, std::memory_order_acq_rel); }
  void GiveBack(PictureResult* result);

 private:
  std::atomic<PictureResult*> slot_{nullptr};
  // A stack linked through nextGivenBack: the frame side pushes, the worker
  // takes it whole, so a result given back before the worker freed the last
  // one is never lost.
  std::atomic<PictureResult*> givenBack_{nullptr};
  int outstanding_ = 0;  // The worker's own count.
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREHANDOVER_H_
