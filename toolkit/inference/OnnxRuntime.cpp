#include "toolkit/inference/OnnxRuntime.h"

#include <onnxruntime_c_api.h>

#include <utility>

#include "platform/ThreadSafety.h"
#include "toolkit/inference/OrtStatus.h"
#include "toolkit/inference/RuntimeLibrary.h"

namespace vxa::inference {
namespace {

// Guards the one load, so engines starting together share it.
Mutex g_loadMutex;
// Never freed: sessions may live in static objects whose destructors run
// after any of ours would, and unloading under them would crash the exit.
RuntimeLibrary* g_library VXA_GUARDED_BY(g_loadMutex) = nullptr;
const OnnxRuntime* g_runtime VXA_GUARDED_BY(g_loadMutex) = nullptr;

}  // namespace

const OnnxRuntime* OnnxRuntime::Acquire(const std::string& folder, std::string* error) {
  MutexLock lock(g_loadMutex);
  if (g_runtime != nullptr) return g_runtime;

  auto* library = new RuntimeLibrary;
  std::string path = RuntimePathIn(folder);
  if (!library->Open(path, error)) {
    delete library;
    return nullptr;
  }
  const OrtApi& api = *library->Api();
  OrtEnv* env = nullptr;
  // Warnings about the graph are for the model's makers, not a host's log;
  // errors come back through the calls.
  if (!Succeeded(api, api.CreateEnv(ORT_LOGGING_LEVEL_ERROR, "vxa", &env),
                 "cannot start ONNX Runtime", error)) {
    delete library;
    return nullptr;
  }
  OrtStatus* telemetry = api.DisableTelemetryEvents(env);
  if (telemetry != nullptr) api.ReleaseStatus(telemetry);
  g_library = library;
  g_runtime = new OnnxRuntime(library->Api(), env, library->Version(), path);
  return g_runtime;
}

}  // namespace vxa::inference
