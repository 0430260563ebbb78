/*
 * Runs a person segmentation network over video frames, with one network for wide frames and
 * another for the rest. Load opens both through Open, which checks their tensor shapes and binds
 * each session to vectors held beside it. Segment then picks a network by aspect ratio, samples
 * the frame into the bound input and runs the session, which leaves its result in the bound
 * output. Load must come before Segment, and the returned probabilities are a view of that output,
 * not a copy.
 */
#include "samples/engines/background/PersonModel.h"

#include "samples/engines/common/RgbTensor.h"

namespace vxa::samples {
namespace {

// Frames at least this much wider than tall go to the wide model: 16:9 and
// 16:10 do, 4:3 is nearer the square one.
constexpr int32_t kWideAspectTimes10 = 15;

// NHWC with one image: 1 x rows x columns x channels.
bool ShapeIs(const inference::TensorInfo& tensor, int64_t channels) {
  // Sizes must be fixed and positive, because the buffers are sized from them once, when the model
  // is opened.
  return tensor.shape.size() == 4 && tensor.shape[0] == 1 && tensor.shape[1] > 0 &&
         tensor.shape[1] <= kMaxTensorSide && tensor.shape[2] > 0 &&
         tensor.shape[2] <= kMaxTensorSide && tensor.shape[3] == channels;
}

}  // namespace

bool PersonModel::Open(const inference::OnnxRuntime& runtime, const std::string& path, Model* model,
                       std::string* error) {
  // One intra-op thread: a model this small gains little from more, and
  // each one more takes a core from the host.
  model->session = inference::InferenceSession::Open(runtime, path, {1}, error);
  if (model->session == nullptr) return false;
  const auto& inputs = model->session->Inputs();
  const auto& outputs = model->session->Outputs();
  if (inputs.size() != 1 || outputs.size() != 1 || !ShapeIs(inputs[0], 3) ||
      !ShapeIs(outputs[0], 1) || outputs[0].shape[1] != inputs[0].shape[1] ||
      outputs[0].shape[2] != inputs[0].shape[2]) {
    *error = path + ": not a person model (one 1 x H x W x 3 input, one 1 x H x W x 1 output)";
    // A null session is what marks the model as unusable to Segment.
    model->session.reset();
    return false;
  }
  // Run takes no buffers, so these vectors must keep their storage for as long as the session is
  // bound to them.
  model->input.assign(inputs[0].elementCount, 0.0f);
  model->output.assign(outputs[0].elementCount, 0.0f);
  if (!model->session->BindInput(0, model->input.data(), model->input.size(), error) ||
      !model->session->BindOutput(0, model->output.data(), model->output.size(), error)) {
    model->session.reset();
    return false;
  }
  // Shape order is image, rows, columns, channels: 1 x 144 x 256 x 1 gives 256 columns and 144
  // rows.
  model->probabilities =
      PersonProbabilities{model->output.data(), static_cast<int32_t>(outputs[0].shape[2]),
                          static_cast<int32_t>(outputs[0].shape[1])};
  return true;
}

bool PersonModel::Load(const inference::OnnxRuntime& runtime, const std::string& folder,
                       std::string* error) {
#if defined(_WIN32)
  const std::string separator = "\\";
#else
  const std::string separator = "/";
#endif
  // If the wide model fails, the square one is not tried, so the first reason stays in |error|.
  return Open(runtime, folder + separator + kWidePersonModel, &wide_, error) &&
         Open(runtime, folder + separator + kSquarePersonModel, &square_, error);
}

const PersonProbabilities* PersonModel::Segment(const uint8_t* frame, int32_t stride, int32_t width,
                                                int32_t height, uint32_t fourcc,
                                                std::string* error) {
  // Whole-number form of width / height >= 1.5: 1280 x 720 compares 12800 with 10800 and is wide,
  // 640 x 480 compares 6400 with 7200 and is not. The 64-bit products cannot overflow.
  Model& model = int64_t{width} * 10 >= int64_t{height} * kWideAspectTimes10 ? wide_ : square_;
  if (model.session == nullptr) return nullptr;
  SampleRgbTensor(frame, stride, width, height, fourcc, model.probabilities.columns,
                  model.probabilities.rows, model.input.data());
  return model.session->Run(error) ? &model.probabilities : nullptr;
}

}  // namespace vxa::samples
