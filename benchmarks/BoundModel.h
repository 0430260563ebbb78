// A model's session with every input and output bound to a buffer of its
// own, for running the model alone.
//
//   BoundModel model;
//   if (!model.Open(*runtime, path, 1, &error)) ... skip ...
//   model.session->Run(&error);
#ifndef VXA_BENCHMARKS_BOUNDMODEL_H_
#define VXA_BENCHMARKS_BOUNDMODEL_H_

#include <memory>
#include <string>
#include <vector>

#include "toolkit/inference/InferenceSession.h"
#include "toolkit/inference/OnnxRuntime.h"

namespace vxa::bench {

struct BoundModel {
  // The model at |path| with |threads| intra-op threads, its inputs filled
  // with a constant. False with a line in |error|.
  bool Open(const inference::OnnxRuntime& runtime, const std::string& path, int threads,
            std::string* error);

  std::unique_ptr<inference::InferenceSession> session;
  std::vector<std::vector<float>> buffers;  // The inputs', then the outputs'.
};

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_BOUNDMODEL_H_
