#ifndef VXA_TOOLKIT_INFERENCE_ONNXRUNTIME_H_
#define VXA_TOOLKIT_INFERENCE_ONNXRUNTIME_H_

// The process's one ONNX Runtime: its library, its API table and its
// environment (the runtime allows one per process). Loaded on the first
// successful call and kept until the process ends, so no session ever
// outlives the code it runs on. Safe to call from any thread.
//
//   std::string error;
//   const OnnxRuntime* runtime = OnnxRuntime::Acquire(libraryFolder, &error);
//   if (runtime == nullptr) Log(error);  // e.g. "cannot load ONNX Runtime ..."

#include <string>
#include <utility>

// The runtime's API table and environment, opaque here: a build without its
// headers has the same interface, whose Acquire says the runtime is missing.
struct OrtApi;
struct OrtEnv;

namespace vxa::inference {

class OnnxRuntime {
 public:
  // The runtime, loaded from the runtime file in the UTF-8 |folder| unless
  // an earlier call loaded one already (then |folder| is not looked at).
  // Null with one line in |error| when it cannot be loaded; a later call may
  // try again.
  static const OnnxRuntime* Acquire(const std::string& folder, std::string* error);

  [[nodiscard]] const OrtApi& Api() const { return *api_; }
  [[nodiscard]] OrtEnv* Env() const { return env_; }
  // "1.29.0": the runtime's own version.
  [[nodiscard]] const std::string& Version() const { return version_; }
  // Where it was loaded from.
  [[nodiscard]] const std::string& Path() const { return path_; }

  OnnxRuntime(const OnnxRuntime&) = delete;
  OnnxRuntime& operator=(const OnnxRuntime&) = delete;

 private:
  OnnxRuntime(const OrtApi* api, OrtEnv* env, std::string version, std::string path)
      : api_(api), env_(env), version_(std::move(version)), path_(std::move(path)) {}
  ~OnnxRuntime() = default;

  const OrtApi* api_;
  OrtEnv* env_;
  std::string version_;
  std::string path_;
};

}  // namespace vxa::inference

#endif  // VXA_TOOLKIT_INFERENCE_ONNXRUNTIME_H_
