/*
 * Opens a model in ONNX Runtime, checks its tensors and runs it on the caller's buffers. Open
 * builds the session, reads the inputs and outputs into inputs_ and outputs_, and prepares one
 * binding and one set of run options for reuse. Bind then wraps a caller's buffer as a tensor
 * value and attaches it by name, and Run refuses to start until each input and output has such a
 * value. Failures come back as false or null with a line in |error|.
 */
#include "toolkit/inference/InferenceSession.h"

#include <onnxruntime_c_api.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/Platform.h"
#include "toolkit/inference/OrtStatus.h"

namespace vxa::inference {
namespace {

// Session options live only while the session is made.
struct OptionsHolder {
  const OrtApi& api;
  OrtSessionOptions* options = nullptr;
  explicit OptionsHolder(const OrtApi& runtimeApi) : api(runtimeApi) {}
  OptionsHolder(const OptionsHolder&) = delete;
  OptionsHolder& operator=(const OptionsHolder&) = delete;
  OptionsHolder(OptionsHolder&&) = delete;
  OptionsHolder& operator=(OptionsHolder&&) = delete;
  // Runs on each return from Open, so options are released whether or not the session was made.
  // They are null only if creating them failed.
  ~OptionsHolder() {
    if (options != nullptr) api.ReleaseSessionOptions(options);
  }
};

// The handle reaches |out| before the settings are applied, so after a false return the caller may
// still have options to release. The chain below stops at the first setting that fails, which
// keeps that setting's error.
bool MakeOptions(const OrtApi& api, const SessionSettings& settings, OrtSessionOptions** out,
                 std::string* error) {
  const char* what = "cannot set the session's options";
  if (!Succeeded(api, api.CreateSessionOptions(out), what, error)) return false;
  // Counts below 1 become 1, because ONNX Runtime takes 0 as leave to choose the number of threads
  // itself.
  int threads = settings.intraOpThreads < 1 ? 1 : settings.intraOpThreads;
  // Measured on these models: a second thread more than doubles the
  // allocations of a Run (its tasks), and the lower optimisation levels
  // cost up to twice the time. The memory arena and its planned pattern
  // stay on: without the pattern a Run makes 50 to 90 allocations more.
  return Succeeded(api, api.SetIntraOpNumThreads(*out, threads), what, error) &&
         Succeeded(api, api.SetInterOpNumThreads(*out, 1), what, error) &&
         Succeeded(api, api.SetSessionExecutionMode(*out, ORT_SEQUENTIAL), what, error) &&
         Succeeded(api, api.SetSessionGraphOptimizationLevel(*out, ORT_ENABLE_ALL), what, error) &&
         // A waiting worker that spins burns a core between frames.
         Succeeded(api, api.AddSessionConfigEntry(*out, "session.intra_op.allow_spinning", "0"),
                   what, error);
}

bool CreateSession(const OnnxRuntime& runtime, const std::string& modelPath,
                   const OrtSessionOptions* options, OrtSession** session, std::string* error) {
  const OrtApi& api = runtime.Api();
  std::string what = "cannot open the model " + modelPath;
#if defined(_WIN32)
  // ONNX Runtime takes wide-character paths on Windows, so the UTF-8 path is converted first, and
  // a failed conversion ends here with its code.
  wchar_t widePath[1024];
  platform::ErrorCode code = 0;
  if (!platform::PathFromUtf8(modelPath.c_str(), widePath, 1024, &code)) {
    *error = what + ": error " + std::to_string(code);
    return false;
  }
  return Succeeded(api, api.CreateSession(runtime.Env(), widePath, options, session), what.c_str(),
                   error);
#else
  return Succeeded(api, api.CreateSession(runtime.Env(), modelPath.c_str(), options, session),
                   what.c_str(), error);
#endif
}

}  // namespace

std::unique_ptr<InferenceSession> InferenceSession::Open(const OnnxRuntime& runtime,
                                                         const std::string& modelPath,
                                                         const SessionSettings& settings,
                                                         std::string* error) {
  const OrtApi& api = runtime.Api();
  // The runtime's own words on a missing file name it three times.
  std::error_code ignored;
  // With an error code passed in, a failed lookup returns false instead of throwing, so a path
  // that cannot be examined gets the same message as a missing file.
  if (!std::filesystem::is_regular_file(std::filesystem::u8path(modelPath), ignored)) {
    *error = "no model file " + modelPath;
    return nullptr;
  }
  OptionsHolder options{api};
  if (!MakeOptions(api, settings, &options.options, error)) return nullptr;
  OrtSession* session = nullptr;
  if (!CreateSession(runtime, modelPath, options.options, &session, error)) return nullptr;
  // Tells the runtime that bound buffers are ordinary CPU memory. Bind uses it for each tensor, so
  // it lives as long as the session.
  OrtMemoryInfo* memory = nullptr;
  if (!Succeeded(api, api.CreateCpuMemoryInfo(OrtDeviceAllocator, OrtMemTypeDefault, &memory),
                 "cannot describe the caller's memory", error)) {
    // Nothing owns the session yet, so it is released by hand. Once the object below exists, its
    // destructor does this on the later failures.
    api.ReleaseSession(session);
    return nullptr;
  }
  // The constructor is private, which std::make_unique could not call.
  std::unique_ptr<InferenceSession> result(new InferenceSession(api, session, memory));
  if (!result->ReadTensors(false, error) || !result->ReadTensors(true, error) ||
      !result->PrepareRuns(error)) {
    *error = modelPath + ": " + *error;
    return nullptr;
  }
  return result;
}

InferenceSession::InferenceSession(const OrtApi& api, OrtSession* session, OrtMemoryInfo* memory)
    : api_(api), session_(session), memory_(memory) {}

// The binding goes before the values it refers to, and the session goes last, since the binding
// was made from it. The null checks cover an Open that failed before PrepareRuns finished and
// tensors that were never bound.
InferenceSession::~InferenceSession() {
  if (binding_ != nullptr) api_.ReleaseIoBinding(binding_);
  if (runOptions_ != nullptr) api_.ReleaseRunOptions(runOptions_);
  for (OrtValue* value : inputValues_) {
    if (value != nullptr) api_.ReleaseValue(value);
  }
  for (OrtValue* value : outputValues_) {
    if (value != nullptr) api_.ReleaseValue(value);
  }
  api_.ReleaseMemoryInfo(memory_);
  api_.ReleaseSession(session_);
}

// Fills the input or output list and sizes the matching value list with nulls, which stand for
// "not bound". It appends to the list without clearing it, so it may run only once for each side.
bool InferenceSession::ReadTensors(bool outputs, std::string* error) {
  const char* kind = outputs ? "output" : "input";
  std::string what = std::string("cannot read the model's ") + kind + "s";
  size_t count = 0;
  if (!Succeeded(api_,
                 outputs ? api_.SessionGetOutputCount(session_, &count)
                         : api_.SessionGetInputCount(session_, &count),
                 what.c_str(), error)) {
    return false;
  }
  OrtAllocator* allocator = nullptr;
  // This is the runtime's own default allocator, which the caller does not release.
  if (!Succeeded(api_, api_.GetAllocatorWithDefaultOptions(&allocator), what.c_str(), error)) {
    return false;
  }
  std::vector<TensorInfo>& infos = outputs ? outputs_ : inputs_;
  for (size_t index = 0; index < count; ++index) {
    TensorInfo info;
    char* name = nullptr;
    if (!Succeeded(api_,
                   outputs ? api_.SessionGetOutputName(session_, index, allocator, &name)
                           : api_.SessionGetInputName(session_, index, allocator, &name),
                   what.c_str(), error)) {
      return false;
    }
    info.name = name;
    // The name was allocated by the runtime and goes back to the same allocator once copied. A
    // failure to free it does not stop the open, but its status object still has to be released.
    OrtStatus* freed = api_.AllocatorFree(allocator, name);
    if (freed != nullptr) api_.ReleaseStatus(freed);

    OrtTypeInfo* type = nullptr;
    if (!Succeeded(api_,
                   outputs ? api_.SessionGetOutputTypeInfo(session_, index, &type)
                           : api_.SessionGetInputTypeInfo(session_, index, &type),
                   what.c_str(), error)) {
      return false;
    }
    const OrtTensorTypeAndShapeInfo* tensor = nullptr;
    ONNXTensorElementDataType element = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
    size_t rank = 0;
    // |tensor| points into |type|, so everything is read before ReleaseTypeInfo. For a sequence or
    // map the cast succeeds but gives null, hence the separate test, which also picks the message
    // further down.
    bool read =
        Succeeded(api_, api_.CastTypeInfoToTensorInfo(type, &tensor), what.c_str(), error) &&
        tensor != nullptr &&
        Succeeded(api_, api_.GetTensorElementType(tensor, &element), what.c_str(), error) &&
        Succeeded(api_, api_.GetDimensionsCount(tensor, &rank), what.c_str(), error);
    if (read) {
      info.shape.resize(rank);
      read =
          Succeeded(api_, api_.GetDimensions(tensor, info.shape.data(), rank), what.c_str(), error);
    }
    api_.ReleaseTypeInfo(type);
    if (!read) {
      if (tensor == nullptr) *error = what + ": " + info.name + " is no tensor";
      return false;
    }
    if (element != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
      *error = std::string(kind) + " " + info.name + " is not float";
      return false;
    }
    // Starting from 1 makes a scalar, which has no dimensions, count as one float. A shape of 1 x
    // 3 x 64 x 64 gives 12288.
    info.elementCount = 1;
    for (int64_t dimension : info.shape) {
      // A dimension the model leaves open is reported as -1. Refusing it, and zero, means Bind can
      // demand an exact count.
      if (dimension <= 0) {
        *error = std::string(kind) + " " + info.name + " has no fixed shape";
        return false;
      }
      info.elementCount *= static_cast<size_t>(dimension);
    }
    infos.push_back(std::move(info));
  }
  (outputs ? outputValues_ : inputValues_).assign(count, nullptr);
  return true;
}

// Has to succeed before the first Bind, which attaches values to binding_.
bool InferenceSession::PrepareRuns(std::string* error) {
  const char* what = "cannot prepare the model's runs";
  return Succeeded(api_, api_.CreateIoBinding(session_, &binding_), what, error) &&
         Succeeded(api_, api_.CreateRunOptions(&runOptions_), what, error);
}

// Wraps the caller's memory without copying it, attaches the value to the binding, and only then
// stores it in the value list. A failure on the way leaves the stored value as it was.
bool InferenceSession::Bind(bool output, size_t index, float* data, size_t count,
                            std::string* error) {
  std::vector<TensorInfo>& tensors = output ? outputs_ : inputs_;
  std::vector<OrtValue*>& values = output ? outputValues_ : inputValues_;
  if (index >= tensors.size()) {
    *error =
        "no tensor " + std::to_string(index) + ": the model has " + std::to_string(tensors.size());
    return false;
  }
  const TensorInfo& info = tensors[index];
  if (data == nullptr || count != info.elementCount) {
    *error = info.name + " takes " + std::to_string(info.elementCount) + " floats, not " +
             std::to_string(count);
    return false;
  }
  OrtValue* value = nullptr;
  // The length is in bytes, while |count| is in floats: 12288 floats are passed as 49152 bytes.
  if (!Succeeded(api_,
                 api_.CreateTensorWithDataAsOrtValue(memory_, data, count * sizeof(float),
                                                     info.shape.data(), info.shape.size(),
                                                     ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT, &value),
                 ("cannot bind " + info.name).c_str(), error)) {
    return false;
  }
  // The binding keeps its own reference to the value, and replaces any
  // value bound to the name before.
  OrtStatus* bound = output ? api_.BindOutput(binding_, info.name.c_str(), value)
                            : api_.BindInput(binding_, info.name.c_str(), value);
  if (!Succeeded(api_, bound, ("cannot bind " + info.name).c_str(), error)) {
    // The value is not in the list yet, so the destructor would not find it.
    api_.ReleaseValue(value);
    return false;
  }
  // Binding a tensor again releases our hold on the earlier value, after the binding has taken the
  // new one.
  if (values[index] != nullptr) api_.ReleaseValue(values[index]);
  values[index] = value;
  return true;
}

bool InferenceSession::BindInput(size_t index, float* data, size_t count, std::string* error) {
  return Bind(false, index, data, count, error);
}

bool InferenceSession::BindOutput(size_t index, float* data, size_t count, std::string* error) {
  return Bind(true, index, data, count, error);
}

bool InferenceSession::Run(std::string* error) {
  // The value lists have the same length and order as inputs_ and outputs_, so one index finds
  // both the value and the name to report.
  for (size_t i = 0; i < inputValues_.size(); ++i) {
    if (inputValues_[i] == nullptr) {
      *error = "input " + inputs_[i].name + " is not bound";
      return false;
    }
  }
  for (size_t i = 0; i < outputValues_.size(); ++i) {
    if (outputValues_[i] == nullptr) {
      *error = "output " + outputs_[i].name + " is not bound";
      return false;
    }
  }
  // The runtime works directly on the bound buffers, so the inputs must be filled before this
  // call, and the outputs are overwritten by the next Run unless bound elsewhere.
  return Succeeded(api_, api_.RunWithBinding(session_, runOptions_, binding_), "the model failed",
                   error);
}

}  // namespace vxa::inference
