/*
 * Both models run along one path: a square of the picture is sampled into the model's input
 * buffer, the session runs, the decoder reads the output buffers, and the faces are moved from
 * shares of the square to pixels of the frame. Search and Refine differ only in the model and the
 * square they pass on. Both dereference their model unchecked, so a successful Open must come
 * first. They share the decoder and each model's buffers, so calls on one object must not overlap.
 */
#include "toolkit/faces/BlazeFaceModels.h"

#include "toolkit/faces/BlazeFaceAnchors.h"
#include "toolkit/inference/InferenceSession.h"
#include "toolkit/inference/OnnxRuntime.h"

namespace vxa::faces {

const char kBackModelFile[] = "face_detection_back_256x256.onnx";
const char kFrontModelFile[] = "face_detection_front_128x128.onnx";

// The session is bound to the storage of these vectors, so after Open they must not be resized or
// reassigned while it is in use.
struct BlazeFaceModels::Model {
  int size = 0;
  std::unique_ptr<inference::InferenceSession> session;
  std::vector<float> input;
  std::vector<float> scores[2];
  std::vector<float> boxes[2];

  bool Open(const inference::OnnxRuntime& runtime, const std::string& path, int inputSize,
            int threads, std::string* error) {
    size = inputSize;
    session = inference::InferenceSession::Open(runtime, path, {threads}, error);
    if (session == nullptr) return false;
    const auto& inputs = session->Inputs();
    const auto& outputs = session->Outputs();
    const size_t pixels = static_cast<size_t>(inputSize) * inputSize * 3;
    // The layout the decoder reads; another model under the same name is
    // refused rather than misread.
    bool expected = inputs.size() == 1 && inputs[0].elementCount == pixels && outputs.size() == 4;
    // Outputs are told apart by position: 0 and 1 are the scores of the two grids (512 and 384
    // values), 2 and 3 their boxes (8192 and 6144).
    for (int grid = 0; expected && grid < 2; ++grid) {
      expected =
          outputs[grid].elementCount == kBlazeFaceAnchorsInGrid[grid] &&
          outputs[2 + grid].elementCount == kBlazeFaceAnchorsInGrid[grid] * kBlazeFaceBoxValues;
    }
    if (!expected) {
      *error = path + " is not the face model expected (" + std::to_string(inputSize) + "x" +
               std::to_string(inputSize) + " RGB in, 896 anchors out)";
      session.reset();
      return false;
    }
    input.assign(pixels, 0.0f);
    bool bound = session->BindInput(0, input.data(), input.size(), error);
    for (int grid = 0; bound && grid < 2; ++grid) {
      scores[grid].assign(kBlazeFaceAnchorsInGrid[grid], 0.0f);
      boxes[grid].assign(kBlazeFaceAnchorsInGrid[grid] * kBlazeFaceBoxValues, 0.0f);
      bound = session->BindOutput(grid, scores[grid].data(), scores[grid].size(), error) &&
              session->BindOutput(2 + grid, boxes[grid].data(), boxes[grid].size(), error);
    }
    // A session with only some of its buffers bound is not kept.
    if (!bound) session.reset();
    return bound;
  }
};

BlazeFaceModels::BlazeFaceModels() = default;
// Defined here, where Model is complete, because unique_ptr needs the full type to delete it.
BlazeFaceModels::~BlazeFaceModels() = default;

bool BlazeFaceModels::Open(const std::string& folder, int threads, std::string* error) {
  // The old models go first, so after a failed Open IsOpen is false instead of reporting the
  // earlier pair.
  back_.reset();
  front_.reset();
  const inference::OnnxRuntime* runtime = inference::OnnxRuntime::Acquire(folder, error);
  if (runtime == nullptr) return false;
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
  // Held locally until both have opened, so the members are set together or not at all. Moving the
  // pointers later leaves the Model objects, and thus the bound buffers, where they are.
  auto back = std::make_unique<Model>();
  auto front = std::make_unique<Model>();
  if (!back->Open(*runtime, prefix + kBackModelFile, 256, threads, error) ||
      !front->Open(*runtime, prefix + kFrontModelFile, 128, threads, error)) {
    return false;
  }
  back_ = std::move(back);
  front_ = std::move(front);
  return true;
}

bool BlazeFaceModels::IsOpen() const { return back_ != nullptr && front_ != nullptr; }

bool BlazeFaceModels::Search(const FacePicture& picture, float threshold,
                             std::vector<FaceDetection>* faces, std::string* error) {
  return Find(*back_, picture, LetterboxSquare(picture.width, picture.height), threshold, faces,
              error);
}

bool BlazeFaceModels::Refine(const FacePicture& picture, const Square& square, float threshold,
                             std::vector<FaceDetection>* faces, std::string* error) {
  return Find(*front_, picture, square, threshold, faces, error);
}

bool BlazeFaceModels::Find(Model& model, const FacePicture& picture, const Square& square,
                           float threshold, std::vector<FaceDetection>* faces, std::string* error) {
  faces->clear();
  // An empty picture is a success with no faces, and the model does not run.
  if (picture.width == 0 || picture.height == 0) return true;
  SampleSquare(picture, square, model.size, model.input.data());
  if (!model.session->Run(error)) return false;
  const BlazeFaceOutputs outputs{{model.scores[0].data(), model.scores[1].data()},
                                 {model.boxes[0].data(), model.boxes[1].data()}};
  decoder_.Decode(outputs, model.size, threshold, faces);
  // From shares of the square to pixels of the frame.
  for (FaceDetection& face : *faces) {
    // Positions are scaled and shifted by the square's corner, sizes only scaled: with left 100
    // and side 200, a centre at 0.25 lands on 150 and a width of 0.25 becomes 50.
    face.centreX = square.left + face.centreX * square.side;
    face.centreY = square.top + face.centreY * square.side;
    face.width *= square.side;
    face.height *= square.side;
    for (FacePoint& point : face.keypoints) {
      point.x = square.left + point.x * square.side;
      point.y = square.top + point.y * square.side;
    }
  }
  return true;
}

}  // namespace vxa::faces
