// Steady faces from a camera's frames, the way every host here finds them:
// with the face models (FaceFinder.h) where ONNX Runtime and the models lie
// in the given folder, and otherwise with a face cascade run every few
// frames on a reduced picture, its detections followed as tracks
// (FaceTracks.h). Frame in, faces out; no OpenCV, GStreamer or host type in
// the way.
//
//   FaceTracker tracker;
//   if (!tracker.Open(libraryFolder, cascadePath, &notice, &error)) ...
//   if (!notice.empty()) Log(notice);  // the cascade stands in for the models
//   for each frame:
//     tracker.Track(picture, settings, &faces, &error);  // faces in pixels of the frame
#ifndef VXA_TOOLKIT_FACES_FACETRACKER_H_
#define VXA_TOOLKIT_FACES_FACETRACKER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "toolkit/faces/FaceFinder.h"
#include "toolkit/faces/FacePicture.h"
#include "toolkit/faces/FaceTracks.h"

namespace vxa::faces {

class FaceDetector;

struct TrackerSettings {
  // The cascade's: it runs on every Nth frame on the luma scaled to
  // |detectionWidth| (0: as it is), and |minNeighbours| is its vote.
  uint32_t detectInterval = 3;
  uint32_t detectionWidth = 320;
  int minNeighbours = 4;
  TrackSettings tracks;
  // Both: smaller faces are not handed on. In pixels of the frame.
  uint32_t minFaceSize = 32;
  // The models' (its minFaceSize is this struct's).
  FinderSettings models;
};

class FaceTracker {
 public:
  FaceTracker();
  ~FaceTracker();
  FaceTracker(const FaceTracker&) = delete;
  FaceTracker& operator=(const FaceTracker&) = delete;

  // Finds faces with ONNX Runtime and the face models in the UTF-8
  // |modelFolder| (the folder of the library the host loads). Where they
  // cannot be loaded, with the cascade at |cascadePath| instead, and
  // |notice| gets one line saying so and why; otherwise it is emptied.
  // False with the reason in |error| when neither can be used.
  bool Open(const std::string& modelFolder, const std::string& cascadePath, std::string* notice,
            std::string* error);
  // The cascade alone; false with the reason in |error|.
  bool Load(const std::string& cascadePath, std::string* error);
  [[nodiscard]] bool UsesModels() const { return finder_ != nullptr; }
  // Forgets every face: the next frame starts a new stream.
  void Reset();

  // Takes the next frame and replaces |faces| with the faces to hand on for
  // it. False with the reason in |error| when detection failed; the tracks
  // then go on as on a frame without detection.
  bool Track(const FacePicture& picture, const TrackerSettings& settings,
             std::vector<FaceBox>* faces, std::string* error);
  // The same for a frame's luma alone (|data| with |stride| bytes a row,
  // every |sampleStep|-th byte a luma sample). The models see it as grey and
  // score faces lower there: hand them colour where the host has it.
  bool Track(const uint8_t* data, size_t stride, int sampleStep, uint32_t width, uint32_t height,
             const TrackerSettings& settings, std::vector<FaceBox>* faces, std::string* error);

  // The last frame's faces with their keypoints, in the order of |faces|;
  // empty with the cascade, which finds none.
  [[nodiscard]] const std::vector<FoundFace>& FacesWithKeypoints() const { return withKeypoints_; }

 private:
  bool TrackWithCascade(const FacePicture& picture, const TrackerSettings& settings,
                        std::vector<FaceBox>* faces, std::string* error);

  std::unique_ptr<FaceFinder> finder_;
  std::unique_ptr<FaceDetector> detector_;
  FaceTracks tracks_;
  std::vector<FaceBox> found_;
  std::vector<FoundFace> withKeypoints_;
  cv::Mat grey_;
  uint64_t sinceDetection_ = 0;
  bool started_ = false;
};

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_FACETRACKER_H_
