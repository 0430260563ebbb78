/*
 * Results change owner by swapping raw pointers in and out of two atomics, so neither thread
 * locks. Publish and FreeGivenBack alone change the plain outstanding_ count, hence both must stay
 * on the worker's thread.
 */
#include "samples/engines/background/PictureHandover.h"

namespace vxa::samples {

PictureHandover::~PictureHandover() {
  delete slot_.exchange(nullptr, std::memory_order_acquire);
  FreeGivenBack();
}

void PictureHandover::Publish(std::unique_ptr<PictureResult> result) {
  ++outstanding_;
  std::unique_ptr<PictureResult> untaken(
      slot_.exchange(result.release(), std::memory_order_acq_rel));
  if (untaken) --outstanding_;
}

bool PictureHandover::FreeGivenBack() {
  PictureResult* result = givenBack_.exchange(nullptr, std::memory_order_acquire);
  const bool any = result != nullptr;
  while (result != nullptr) {
    PictureResult* next = result->nextGivenBack;
    delete result;
    result = next;
    --outstanding_;
  }
  return any;
}

void PictureHandover::GiveBack(PictureResult* result) {
  if (result == nullptr) return;
  result->nextGivenBack = givenBack_.load(std::memory_order_relaxed);
  // A failed exchange reloads the current head into nextGivenBack, so the retry links to the right
  // node.
  while (!givenBack_.compare_exchange_weak(result->nextGivenBack, result, std::memory_order_release,
                                           std::memory_order_relaxed)) {
  }
}

}  // namespace vxa::samples
