// Steady faces from a camera's frames: a face cascade run every few frames
// on a reduced picture, its detections followed as tracks (FaceTracks.h).
// Frame luma in, faces out; no OpenCV, GStreamer or host type in the way.
//
//   FaceTracker tracker;
//   if (!tracker.Load(cascadePath, &error)) ...
//   for each frame:
//     tracker.Track(luma, &faces, &error);  // faces in pixels of the frame
#ifndef VXA_TOOLKIT_FACES_FACETRACKER_H_
#define VXA_TOOLKIT_FACES_FACETRACKER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/faces/FaceTracks.h"

namespace vxa::faces {

struct LumaView;
class FaceDetector;

struct TrackerSettings {
  uint32_t detectInterval = 3;    // Detect on every Nth frame (1: every frame).
  uint32_t detectionWidth = 320;  // The luma is scaled to this width to detect; 0: as it is.
  uint32_t minFaceSize = 32;      // In pixels of the frame.
  int minNeighbours = 4;
  TrackSettings tracks;
};

class FaceTracker {
 public:
  FaceTracker();
  ~FaceTracker();
  FaceTracker(const FaceTracker&) = delete;
  FaceTracker& operator=(const FaceTracker&) = delete;

  // Reads the cascade; false with the reason in |error|.
  bool Load(const std::string& cascadePath, std::string* error);
  // Forgets every face: the next frame starts a new stream.
  void Reset();

  // Takes the next frame's luma (|data| with |stride| bytes a row, every
  // |sampleStep|-th byte a luma sample) and replaces |faces| with the faces
  // to hand on for it. False with the reason in |error| when detection
  // failed; the tracks then go on as on a frame without detection.
  bool Track(const uint8_t* data, size_t stride, int sampleStep, uint32_t width, uint32_t height,
             const TrackerSettings& settings, std::vector<FaceBox>* faces, std::string* error);

 private:
  std::unique_ptr<FaceDetector> detector_;
  FaceTracks tracks_;
  std::vector<FaceBox> found_;
  uint64_t sinceDetection_ = 0;
  bool started_ = false;
};

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_FACETRACKER_H_
