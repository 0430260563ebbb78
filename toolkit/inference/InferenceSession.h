#ifndef VXA_TOOLKIT_INFERENCE_INFERENCESESSION_H_
#define VXA_TOOLKIT_INFERENCE_INFERENCESESSION_H_

// One small model with fixed-shape float tensors, run on buffers its caller
// owns: each input and output is bound once to the caller's memory, and a
// Run reads and writes there, so the frame path allocates no tensors (the
// runtime's executor still makes its own small objects for every value
// inside the graph, a few hundred a Run: no option of its API avoids them). Open
// it off the frame path (reading and optimising a model takes tens of
// milliseconds). Not for concurrent Runs of one session.
//
//   auto session = InferenceSession::Open(*runtime, modelPath, {}, &error);
//   session->BindInput(0, input.data(), input.size(), &error);
//   session->BindOutput(0, scores.data(), scores.size(), &error);
//   ...
//   if (!session->Run(&error)) Log(error);

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/inference/OnnxRuntime.h"

// The runtime's handles, opaque here: a build without its headers has the
// same interface, whose Open says the runtime is missing.
struct OrtSession;
struct OrtMemoryInfo;
struct OrtValue;
struct OrtIoBinding;
struct OrtRunOptions;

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
  bool PrepareRuns(std::string* error);
  bool Bind(bool output, size_t index, float* data, size_t count, std::string* error);

  const OrtApi& api_;
  OrtSession* session_;
  OrtMemoryInfo* memory_;
  // Made once, so a Run builds neither its options nor its lists of
  // values: three allocations fewer a Run.
  OrtIoBinding* binding_ = nullptr;
  OrtRunOptions* runOptions_ = nullptr;
  std::vector<TensorInfo> inputs_;
  std::vector<TensorInfo> outputs_;
  // Ours, each also held by the binding while bound.
  std::vector<OrtValue*> inputValues_;
  std::vector<OrtValue*> outputValues_;
};

}  // namespace vxa::inference

#endif  // VXA_TOOLKIT_INFERENCE_INFERENCESESSION_H_
