#ifndef VXA_TOOLKIT_FACES_BLAZEFACEDECODER_H_
#define VXA_TOOLKIT_FACES_BLAZEFACEDECODER_H_

// The face models' raw outputs turned into faces: each anchor's score through
// the sigmoid, its box and keypoints placed around the anchor, and the many
// anchors that fire on one face merged into one by weighted non-maximum
// suppression (the overlapping detections averaged, weighted by score).
// Pure arithmetic; the storage is kept from call to call.
//
//   BlazeFaceDecoder decoder;
//   decoder.Decode(outputs, 128, 0.5f, &faces);  // faces in shares of the input

#include <array>
#include <cstddef>
#include <vector>

namespace vxa::faces {

// The four outputs as the models give them: per grid, a score per anchor
// and 16 box values per anchor (BlazeFaceAnchors.h).
struct BlazeFaceOutputs {
  const float* scores[2];
  const float* boxes[2];
};

struct FacePoint {
  float x;
  float y;
};

// A face in some frame of reference, y down: the model's input in shares
// of its side out of the decoder, a frame's pixels further on.
struct FaceDetection {
  float centreX = 0;
  float centreY = 0;
  float width = 0;
  float height = 0;
  // Right eye, left eye, nose tip, mouth centre, right ear, left ear (the
  // person's right and left).
  std::array<FacePoint, 6> keypoints{};
  float score = 0;  // 0 to 1.
};

// How much two detections share: intersection over union, 0 to 1.
float DetectionOverlap(const FaceDetection& a, const FaceDetection& b);

class BlazeFaceDecoder {
 public:
  // Replaces |faces| with the faces of a model with an |inputSize| square
  // input scored above |threshold|, best first.
  void Decode(const BlazeFaceOutputs& outputs, int inputSize, float threshold,
              std::vector<FaceDetection>* faces);

 private:
  std::vector<FaceDetection> candidates_;
  std::vector<bool> merged_;
};

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_BLAZEFACEDECODER_H_
