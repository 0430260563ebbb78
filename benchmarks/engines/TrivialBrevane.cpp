// A background engine that does no pixel work and tells one observer about
// every SetBackground call, so benchmarks can time settings changes.
#include <atomic>

#include "benchmarks/engines/BenchEngineApi.h"
#include "toolkit/solution/IdleEngines.h"

namespace {

struct Observer {
  vxa::bench::BackgroundObserver function;
  void* context;
};

std::atomic<Observer*> currentObserver{nullptr};
Observer observerSlots[2];
std::atomic<int> nextSlot{0};

class TrivialBackgroundEngine final : public vxa::tools::IdleBackgroundEngine {
 public:
  int32_t SetBackground(uint32_t mode, const void* data, uint32_t size) override {
    const Observer* observer = currentObserver.load(std::memory_order_acquire);
    if (observer != nullptr && observer->function != nullptr) {
      observer->function(observer->context, this, mode, data, size);
    }
    return 0;
  }
};

}  // namespace

VXA_BENCH_ENGINE_EXPORT void* qelBrevaneWrapper_initialize() {
  return new TrivialBackgroundEngine();
}

VXA_BENCH_ENGINE_EXPORT void qelBrevaneWrapper_destroy(void* engine) {
  delete static_cast<TrivialBackgroundEngine*>(engine);
}

// Replaces the observer. Two slots alternate, so a call running on a watcher
// thread keeps a valid observer while the next one is installed; callers
// change observers only between measurements.
VXA_BENCH_ENGINE_EXPORT void vxaBench_ObserveBackground(vxa::bench::BackgroundObserver function,
                                                        void* context) {
  Observer* slot = &observerSlots[nextSlot.fetch_add(1) % 2];
  slot->function = function;
  slot->context = context;
  currentObserver.store(slot, std::memory_order_release);
}
