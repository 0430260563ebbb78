#ifndef VXA_TOOLKIT_FACES_FACEDETECTOR_H_
#define VXA_TOOLKIT_FACES_FACEDETECTOR_H_

// Faces found with an OpenCV cascade on the luma of a frame, scaled down
// first: a camera's face is large, and the cascade's cost grows with the area.

#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

#include "toolkit/faces/FaceTracks.h"

namespace vxa::faces {

// The luma of a frame as the caller holds it.
struct LumaView {
  const uint8_t* data = nullptr;
  size_t stride = 0;
  int sampleStep = 1;  // 1 for a luma plane, 2 for interleaved YUY2.
  uint32_t width = 0;
  uint32_t height = 0;
};

struct DetectionSettings {
  uint32_t detectionWidth = 320;  // 0: detect at full width.
  uint32_t minFaceSize = 32;      // In pixels of the frame.
  int minNeighbours = 4;          // The cascade's own vote: higher finds fewer false faces.
};

class FaceDetector {
 public:
  // False with the reason in |error| when the cascade cannot be read.
  bool Load(const std::string& cascadePath, std::string* error);
  [[nodiscard]] bool IsLoaded() const { return !cascade_.empty(); }
  // Replaces |faces| with the faces found, in pixels of the frame, largest
  // first. False with the reason in |error| when OpenCV fails.
  bool Detect(const LumaView& luma, const DetectionSettings& settings, std::vector<FaceBox>* faces,
              std::string* error);

 private:
  cv::CascadeClassifier cascade_;
  cv::Mat scaled_;
  cv::Mat gray_;
  std::vector<cv::Rect> found_;
};

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_FACEDETECTOR_H_
