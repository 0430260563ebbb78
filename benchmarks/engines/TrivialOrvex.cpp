// A framing engine that does no pixel work: it reports a fixed crop and
// leaves the faces alone, so a benchmark sees only the cost of reaching it.
#include "benchmarks/engines/BenchEngineApi.h"
#include "engines/FramingEngine.h"

namespace {

class TrivialFramingEngine final : public vxa::FramingEngine {
 public:
  void Reserved0() override {}
  int32_t Start(uint32_t, uint32_t) override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Process(vxa::PixelRect* crop, void*, void*, uint32_t, vxa::PixelRect*) override {
    *crop = {vxa::bench::kBenchCrop[0], vxa::bench::kBenchCrop[1], vxa::bench::kBenchCrop[2],
             vxa::bench::kBenchCrop[3]};
    return 0;
  }
};

}  // namespace

VXA_BENCH_ENGINE_EXPORT void* qelOrvex_initialize() { return new TrivialFramingEngine(); }

VXA_BENCH_ENGINE_EXPORT void qelOrvex_destroy(void* engine) {
  delete static_cast<TrivialFramingEngine*>(engine);
}
