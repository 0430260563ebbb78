// The person-segmentation models and the buffers they run on: one for wide
// frames (256 x 144) and one for the rest (256 x 256), each bound once to
// its own input and output. Loading reads and optimises both (tens of
// milliseconds): off the frame path. Segmenting a frame allocates nothing.
//
//   PersonModel model;
//   if (!model.Load(*runtime, folder, &error)) ... say so, keep the face boxes ...
//   // per frame:
//   const PersonProbabilities* person = model.Segment(frame, stride, width, height, fourcc);
#ifndef VXA_SAMPLES_ENGINES_BACKGROUND_PERSONMODEL_H_
#define VXA_SAMPLES_ENGINES_BACKGROUND_PERSONMODEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "samples/engines/common/SegmentationMask.h"
#include "toolkit/inference/InferenceSession.h"

namespace vxa::samples {

// The models' files, in the folder the runtime is loaded from.
inline constexpr char kWidePersonModel[] = "selfie_segmentation_landscape.onnx";
inline constexpr char kSquarePersonModel[] = "selfie_segmentation.onnx";

class PersonModel {
 public:
  // Opens both models in the UTF-8 |folder| on |runtime|. False with one
  // line's worth in |error|.
  bool Load(const inference::OnnxRuntime& runtime, const std::string& folder, std::string* error);

  // Runs the model that suits the frame's shape on |frame| (NV12 or YUY2,
  // |stride| bytes a row) and returns its probabilities, valid until the
  // next call; null when the model failed, with the reason in |error|.
  const PersonProbabilities* Segment(const uint8_t* frame, int32_t stride, int32_t width,
                                     int32_t height, uint32_t fourcc, std::string* error);

 private:
  struct Model {
    std::unique_ptr<inference::InferenceSession> session;
    std::vector<float> input;
    std::vector<float> output;
    PersonProbabilities probabilities;
  };
  bool Open(const inference::OnnxRuntime& runtime, const std::string& path, Model* model,
            std::string* error);

  Model wide_, square_;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_BACKGROUND_PERSONMODEL_H_
