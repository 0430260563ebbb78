// The per-frame cost of the library's own work: dispatch and the framing
// pass's face mapping, with an engine that does nothing.
#include <benchmark/benchmark.h>

#include "VXASolution.h"
#include "framing/FramingPass.h"
#include "host/SolutionImpl.h"

namespace vxa {
namespace {

class CroppingEngine final : public FramingEngine {
 public:
  void Reserved0() override {}
  int32_t Start(uint32_t, uint32_t) override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Process(PixelRect* crop, void*, void*, uint32_t, PixelRect*) override {
    *crop = {160, 120, 479, 359};
    return 0;
  }
};

FrameMetadata MetadataWithFaces(uint32_t count) {
  FrameMetadata meta{};
  meta.faceCount = count;
  for (uint32_t i = 0; i < kVxaMaxFaces; ++i) {
    meta.faces[i] = {1 << 30, 1 << 29, 3 << 29, 5 << 28, 0};
  }
  return meta;
}

void BM_FramingPass(benchmark::State& bench) {
  CroppingEngine engine;
  FrameFormat format;
  format.width = 640;
  format.height = 480;
  format.fourcc = kVxaFourccNv12;
  const FrameMetadata original = MetadataWithFaces(static_cast<uint32_t>(bench.range(0)));
  FrameMetadata meta = original;
  for (auto _ : bench) {
    meta.faceCount = original.faceCount;
    benchmark::DoNotOptimize(RunFramingPass(&engine, format, nullptr, nullptr, &meta));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FramingPass)->Arg(0)->Arg(2)->Arg(10);

// Process on an object with no feature on: the lock and the dispatch.
void BM_ProcessNoFeature(benchmark::State& bench) {
  IVXA_Solution* solution = SolutionImpl::Create();
  FrameMetadata meta = MetadataWithFaces(2);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(solution->Process(nullptr, nullptr, &meta));
  }
  delete static_cast<SolutionImpl*>(solution);
}
BENCHMARK(BM_ProcessNoFeature);

}  // namespace
}  // namespace vxa

BENCHMARK_MAIN();
