// One Run of the face models through the toolkit's session, on buffers bound
// once: its time with 1 and 2 intra-op threads, and the heap allocations the
// runtime still makes inside each Run (counted across the whole process).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/inference/InferenceSession.h"
#include "toolkit/inference/OnnxRuntime.h"
#include "toolkit/system/AllocationCounter.h"

namespace vxa::bench {
namespace {

struct ModelCase {
  const char* name;
  const char* file;
};
const ModelCase kModels[] = {
    {"front128", VXA_BENCH_MODELS_DIR "/face_detection_front_128x128_barracuda.onnx"},
    {"back256", VXA_BENCH_MODELS_DIR "/face_detection_back_256x256_barracuda.onnx"},
};

void BM_ModelRun(benchmark::State& bench, const ModelCase* model, int threads) {
  std::string error;
  const inference::OnnxRuntime* runtime =
      inference::OnnxRuntime::Acquire(VXA_BENCH_RUNTIME_DIR, &error);
  if (runtime == nullptr) {
    bench.SkipWithError(error.c_str());
    return;
  }
  auto session = inference::InferenceSession::Open(*runtime, model->file, {threads}, &error);
  if (session == nullptr) {
    bench.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::vector<float>> buffers;
  for (const auto& info : session->Inputs()) buffers.emplace_back(info.elementCount, 0.1f);
  for (const auto& info : session->Outputs()) buffers.emplace_back(info.elementCount, 0.0f);
  const size_t inputs = session->Inputs().size();
  for (size_t i = 0; i < buffers.size(); ++i) {
    bool bound =
        i < inputs ? session->BindInput(i, buffers[i].data(), buffers[i].size(), &error)
                   : session->BindOutput(i - inputs, buffers[i].data(), buffers[i].size(), &error);
    if (!bound) {
      bench.SkipWithError(error.c_str());
      return;
    }
  }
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
