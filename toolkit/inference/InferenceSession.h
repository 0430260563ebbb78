#ifndef VXA_TOOLKIT_INFERENCE_INFERENCESESSION_H_
#define VXA_TOOLKIT_INFERENCE_INFERENCESESSION_H_

// One small model with fixed-shape float tensors, run on buffers its caller
// owns: each input and output is bound once to the caller's memory, and a
// Run reads and writes there, so the frame path allocates no tensors. Open
// it off the frame path (reading and optimising a model takes tens of
// milliseconds). Not for concurrent Runs of one session.
//
//   auto session = InferenceSession::Open(*runtime, modelPath, {}, &error);
//   session->BindInput(0, input.data(), input.size(), &error);
//   session->BindOutput(0, scores.data(), scores.size(), &error);
//   ...
//   if (!session->Run(&error)) Log(error);

#include <onnxruntime_c_api.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/inference/OnnxRuntime.h"

namespace vxa::inference {

struct SessionSettings {
  // Threads for one operator. Models this small gain nothing beyond 2, and
  // every thread more costs a host's other work.
  int intraOpThreads = 1;
};

// An input or output as the model declares it.
struct TensorInfo {
  std::string name;
  std::vector<int64_t> shape;
  size_t elementCount = 0;  // The product of |shape|.
};

class InferenceSession {
 public:
  // Reads the model at the UTF-8 |modelPath| with graph optimisation on.
  // Null with one line in |error| when it cannot be read, or has a tensor
  // that is not float or has no fixed shape.
  static std::unique_ptr<InferenceSession> Open(const OnnxRuntime& runtime,
                                                const std::string& modelPath,
                                                const SessionSettings& settings,
                                                std::string* error);
  ~InferenceSession();
  InferenceSession(const InferenceSession&) = delete;
  InferenceSession& operator=(const InferenceSession&) = delete;

  [[nodiscard]] const std::vector<TensorInfo>& Inputs() const { return inputs_; }
  [[nodiscard]] const std::vector<TensorInfo>& Outputs() const { return outputs_; }

  // Binds input or output |index| to |data|, |count| floats (the tensor's
  // elementCount), which the caller keeps alive while it stays bound.
  // False with a line in |error| for a wrong index or count.
  bool BindInput(size_t index, float* data, size_t count, std::string* error);
  bool BindOutput(size_t index, float* data, size_t count, std::string* error);

  // Runs the model from the bound inputs into the bound outputs. False with
  // a line in |error| when a tensor is unbound or the runtime fails.
  bool Run(std::string* error);

 private:
  InferenceSession(const OrtApi& api, OrtSession* session, OrtMemoryInfo* memory);
  bool ReadTensors(bool outputs, std::string* error);
  bool Bind(std::vector<TensorInfo>& tensors, std::vector<OrtValue*>& values, size_t index,
            float* data, size_t count, std::string* error);

  const OrtApi& api_;
  OrtSession* session_;
  OrtMemoryInfo* memory_;
  std::vector<TensorInfo> inputs_;
  std::vector<TensorInfo> outputs_;
  // Kept beside the infos in the form Run takes.
  std::vector<const char*> inputNames_;
  std::vector<const char*> outputNames_;
  std::vector<OrtValue*> inputValues_;
  std::vector<OrtValue*> outputValues_;
};

}  // namespace vxa::inference

#endif  // VXA_TOOLKIT_INFERENCE_INFERENCESESSION_H_
