#ifndef VXA_TOOLKIT_INFERENCE_RUNTIMELIBRARY_H_
#define VXA_TOOLKIT_INFERENCE_RUNTIMELIBRARY_H_

// An ONNX Runtime library file opened at run time and asked for the API
// version this build's headers define. Nothing links the runtime at build
// time, so any release that still serves this version can be dropped in.
// Most code wants the process's one runtime (OnnxRuntime.h) instead.
//
//   RuntimeLibrary runtime;
//   if (!runtime.Open(RuntimePathIn(folder), &error)) Log(error);

#include <onnxruntime_c_api.h>

#include <string>

#include "platform/Platform.h"
#include "toolkit/inference/RuntimeFile.h"

namespace vxa::inference {

class RuntimeLibrary {
 public:
  // Loads the runtime at the UTF-8 |path|. False with one line in |error|
  // when it cannot be loaded, exports no OrtGetApiBase, or cannot serve
  // ORT_API_VERSION (the line then gives its version).
  bool Open(const std::string& path, std::string* error);

  // Null until Open succeeded.
  [[nodiscard]] const OrtApi* Api() const { return api_; }
  // The runtime's own version string, "1.29.0"; empty until opened.
  [[nodiscard]] const std::string& Version() const { return version_; }

 private:
  platform::UniqueLibrary library_;
  const OrtApi* api_ = nullptr;
  std::string version_;
};

}  // namespace vxa::inference

#endif  // VXA_TOOLKIT_INFERENCE_RUNTIMELIBRARY_H_
