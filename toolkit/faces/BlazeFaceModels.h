#ifndef VXA_TOOLKIT_FACES_BLAZEFACEMODELS_H_
#define VXA_TOOLKIT_FACES_BLAZEFACEMODELS_H_

// The two face models on ONNX Runtime, from one folder (the library's):
// back-256, which finds faces of any size in a whole frame letterboxed into
// its square, and front-128, which finds the face in a square around where
// one was. Each holds its input and output buffers, bound once; a search
// allocates nothing of ours.
//
//   BlazeFaceModels models;
//   if (!models.Open(folder, 1, &error)) ...       // one line: what is missing
//   models.Search(picture, 0.6f, &faces, &error);  // faces in pixels of the frame

#include <memory>
#include <string>
#include <vector>

#include "toolkit/faces/BlazeFaceDecoder.h"
#include "toolkit/faces/FacePicture.h"
#include "toolkit/faces/SquareSampler.h"

namespace vxa::faces {

// The models' file names in the folder.
extern const char kBackModelFile[];
extern const char kFrontModelFile[];

class BlazeFaceModels {
 public:
  BlazeFaceModels();
  ~BlazeFaceModels();
  BlazeFaceModels(const BlazeFaceModels&) = delete;
  BlazeFaceModels& operator=(const BlazeFaceModels&) = delete;

  // Loads ONNX Runtime and both models from the UTF-8 |folder| with
  // |threads| intra-op threads each. False with one line in |error|.
  bool Open(const std::string& folder, int threads, std::string* error);
  [[nodiscard]] bool IsOpen() const;

  // Replaces |faces| with the faces back-256 finds in the whole frame.
  bool Search(const FacePicture& picture, float threshold, std::vector<FaceDetection>* faces,
              std::string* error);
  // Replaces |faces| with the faces front-128 finds in |square|.
  bool Refine(const FacePicture& picture, const Square& square, float threshold,
              std::vector<FaceDetection>* faces, std::string* error);

 private:
  struct Model;
  bool Find(Model& model, const FacePicture& picture, const Square& square, float threshold,
            std::vector<FaceDetection>* faces, std::string* error);

  std::unique_ptr<Model> back_;
  std::unique_ptr<Model> front_;
  BlazeFaceDecoder decoder_;
};

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_BLAZEFACEMODELS_H_
