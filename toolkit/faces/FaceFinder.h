#ifndef VXA_TOOLKIT_FACES_FACEFINDER_H_
#define VXA_TOOLKIT_FACES_FACEFINDER_H_

// Steady faces from a camera's frames with the face models: a full search
// of the whole frame (back-256) every few frames, and between them each face
// looked for again in a square around where it was (front-128), which is
// quicker and follows it closely; a face lost there (it left, or the scene
// changed) brings the full search forward. What is found feeds the shared tracks
// (FaceTracks.h), so a new face counts once seen twice and a face missed for
// a moment is kept.
//
//   FaceFinder finder;
//   if (!finder.Open(libraryFolder, 1, &error)) ...   // no runtime or model
//   for each frame:
//     finder.Find(FacePicture::Nv12(...), settings, &faces, &error);

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/faces/BlazeFaceDecoder.h"
#include "toolkit/faces/BlazeFaceModels.h"
#include "toolkit/faces/FacePicture.h"
#include "toolkit/faces/FaceTracks.h"

namespace vxa::faces {

struct FinderSettings {
  // A full search on every Nth frame while faces are followed; on every
  // frame while none is.
  uint32_t searchInterval = 5;
  // Scores a face must pass: the full search's is the stricter, as it
  // looks everywhere; a face already followed passes on less.
  float searchThreshold = 0.7f;
  float followThreshold = 0.5f;
  // The square a face is looked for in, in sizes of that face.
  float followSquare = 2.0f;
  uint32_t minFaceSize = 0;  // In pixels of the frame; smaller faces are not handed on.
  // The models rarely miss a face that is there (a lost one is searched for
  // on the same frame), so a lost face is held one frame only: a box held
  // longer stays on an empty place after the face left or the scene
  // changed, and the crop follows it.
  TrackSettings tracks{2, 1, 0.5};
};

struct FoundFace {
  FaceBox box;  // Eased, as the tracks hand it on.
  // From this frame's detection of the face, in pixels of the frame;
  // |keypointsSeen| is false on a frame where the face was only held.
  std::array<FacePoint, 6> keypoints{};
  bool keypointsSeen = false;
};

// How often each model ran since Open or Reset.
struct FinderCounts {
  uint64_t searches = 0;  // Whole frames, back-256.
  uint64_t follows = 0;   // Squares around a face, front-128.
};

class FaceFinder {
 public:
  // Loads ONNX Runtime and the models from the UTF-8 |folder|. False with
  // one line in |error|.
  bool Open(const std::string& folder, int threads, std::string* error);
  [[nodiscard]] bool IsOpen() const { return models_.IsOpen(); }
  // Forgets every face: the next frame starts a new stream.
  void Reset();

  // Takes the next frame and replaces |faces| with the faces to hand on for
  // it, largest first. False with the reason in |error| when a model failed;
  // the tracks then go on as on a frame without detection.
  bool Find(const FacePicture& picture, const FinderSettings& settings,
            std::vector<FoundFace>* faces, std::string* error);

  [[nodiscard]] const FinderCounts& Counts() const { return counts_; }

 private:
  // A face of the last frame, looked for again on this one.
  struct Target {
    FaceDetection face;
    bool shown{};  // Handed on: a face the tracks confirmed.
  };
  // Looks for each target not yet among |found_| in a square around it and
  // adds what it finds there; *lost tells whether a face handed on was not
  // found again.
  bool Follow(const FacePicture& picture, const FinderSettings& settings, bool* lost,
              std::string* error);
  void Remember();

  BlazeFaceModels models_;
  FaceTracks tracks_;
  std::vector<Target> previous_;
  std::vector<FaceDetection> found_;
  std::vector<FaceDetection> inSquare_;
  std::vector<FaceBox> boxes_;
  std::vector<FaceBox> shown_;
  FinderCounts counts_;
  uint64_t sinceSearch_ = 0;
  bool started_ = false;
};

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_FACEFINDER_H_
