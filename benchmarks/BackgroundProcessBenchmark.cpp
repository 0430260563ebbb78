// The background sample's Process as a host calls it, through the built
// engine library on a 1280 x 720 NV12 frame with one figure: its time and
// heap allocations per Process (counted across the process, the engine's
// library and ONNX Runtime included), beside the allocations of the person
// model's Run alone, which are the runtime executor's own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "VXASolution.h"
#include "benchmarks/BoundModel.h"
#include "benchmarks/FigureFrame.h"
#include "engines/BackgroundEngine.h"
#include "samples/engines/background/PersonModel.h"
#include "toolkit/inference/OnnxRuntime.h"
#include "toolkit/system/AllocationCounter.h"
#include "toolkit/system/HostLibrary.h"

namespace vxa::bench {
namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kWarmUpRuns = 5;

// The wide person model's Run alone, as the engine's session makes it.
double ModelAllocationsPerRun(std::string* error) {
  const inference::OnnxRuntime* runtime =
      inference::OnnxRuntime::Acquire(VXA_BENCH_SAMPLE_ENGINES_DIR, error);
  BoundModel model;
  if (runtime == nullptr ||
      !model.Open(*runtime,
                  std::string(VXA_BENCH_SAMPLE_ENGINES_DIR "/") + samples::kWidePersonModel, 1,
                  error)) {
    return -1;
  }
  constexpr int kRuns = 20;
  for (int run = 0; run < kWarmUpRuns; ++run) model.session->Run(error);
  const uint64_t before = vxaBenchAllocationCount();
  for (int run = 0; run < kRuns; ++run) model.session->Run(error);
  return static_cast<double>(vxaBenchAllocationCount() - before) / kRuns;
}

void BM_BackgroundSampleProcess(benchmark::State& bench) {
  std::string error;
  tools::HostLibrary library;
  if (!library.Open(VXA_BENCH_BREVANE, &error)) {
    bench.SkipWithError(error.c_str());
    return;
  }
  auto* create = library.Find<void* (*)()>("qelBrevaneWrapper_initialize");
  auto* destroy = library.Find<void (*)(void*)>("qelBrevaneWrapper_destroy");
  auto* waitForModel = library.Find<int32_t (*)(void*, uint32_t)>("sampleBrevane_waitForModel");
  if (create == nullptr || destroy == nullptr || waitForModel == nullptr) {
    bench.SkipWithError("the engine library lacks its entry points");
    return;
  }
  auto* engine = static_cast<BackgroundEngine*>(create());
  std::vector<uint8_t> src = FigureFrame(kWidth, kHeight);
  std::vector<uint8_t> dst(src.size());
  engine->Start(kWidth, kHeight, kWidth, kVxaFourccNv12, src.size());
  if (bench.range(0) != 0) {
    const uint16_t rgb[3] = {0, 128, 255};
    engine->SetBackground(2, rgb, 3);
  }
  if (waitForModel(engine, 60000) != 1) {
    destroy(engine);
    bench.SkipWithError("the engine has no person model");
    return;
  }
  FrameMetadata meta{};
  for (int run = 0; run < kWarmUpRuns; ++run) engine->Process(src.data(), dst.data(), &meta);
  const uint64_t before = vxaBenchAllocationCount();
  for (auto _ : bench) {
    engine->Process(src.data(), dst.data(), &meta);
    benchmark::ClobberMemory();
  }
  const uint64_t allocations = vxaBenchAllocationCount() - before;
  destroy(engine);
  bench.counters["allocs_per_process"] = benchmark::Counter(
      static_cast<double>(allocations) / static_cast<double>(bench.iterations()));
  bench.counters["allocs_in_the_run"] = benchmark::Counter(ModelAllocationsPerRun(&error));
}
BENCHMARK(BM_BackgroundSampleProcess)
    ->ArgName("colour")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace vxa::bench
