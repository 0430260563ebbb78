// One Run of the person and face models through the toolkit's session, on
// buffers bound once: its time with 1 and 2 intra-op threads, and the heap
// allocations the runtime still makes inside each Run (counted across the
// whole process).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BoundModel.h"
#include "toolkit/inference/OnnxRuntime.h"
#include "toolkit/system/AllocationCounter.h"

namespace vxa::bench {
namespace {

struct ModelCase {
  const char* name;
  const char* file;
};
// As the library's folder holds them, the person models converted.
const ModelCase kModels[] = {
    {"landscape", VXA_BENCH_MODELS_DIR "/selfie_segmentation_landscape.onnx"},
    {"general", VXA_BENCH_MODELS_DIR "/selfie_segmentation.onnx"},
    {"front128", VXA_BENCH_MODELS_DIR "/face_detection_front_128x128.onnx"},
    {"back256", VXA_BENCH_MODELS_DIR "/face_detection_back_256x256.onnx"},
};

void BM_ModelRun(benchmark::State& bench, const ModelCase* model, int threads) {
  std::string error;
  const inference::OnnxRuntime* runtime =
      inference::OnnxRuntime::Acquire(VXA_BENCH_RUNTIME_DIR, &error);
  if (runtime == nullptr) {
    bench.SkipWithError(error.c_str());
    return;
  }
  BoundModel bound;
  if (!bound.Open(*runtime, model->file, threads, &error)) {
    bench.SkipWithError(error.c_str());
    return;
  }
  inference::InferenceSession* session = bound.session.get();
  // The first runs plan the memory; what is counted is the steady state.
  for (int warm = 0; warm < 3; ++warm) session->Run(&error);
  const uint64_t before = vxaBenchAllocationCount();
  for (auto _ : bench) {
    if (!session->Run(&error)) {
      bench.SkipWithError(error.c_str());
      return;
    }
    benchmark::ClobberMemory();
  }
  bench.counters["allocs_per_run"] =
      benchmark::Counter(static_cast<double>(vxaBenchAllocationCount() - before) /
                         static_cast<double>(bench.iterations()));
}

const bool kRegistered = [] {
  for (const ModelCase& model : kModels) {
    for (int threads : {1, 2}) {
      std::string name =
          std::string("BM_ModelRun/") + model.name + "/threads:" + std::to_string(threads);
      benchmark::RegisterBenchmark(name.c_str(), BM_ModelRun, &model, threads)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return true;
}();

}  // namespace
}  // namespace vxa::bench
