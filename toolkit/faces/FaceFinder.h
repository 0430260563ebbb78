#ifndef VXA_TOOLKIT_FACES_FACEFINDER_H_
#define VXA_TOOLKIT_FACES_FACEFINDER_H_

// Steady faces from a camera's frames with the face models: a full search
// of the whole frame (back-256) every few frames, and between them each face
// looked for again in a square around where it was (front-128), which is
// quicker and follows it closely. A face lost there (it left, or the scene
// changed) or a change in the picture away from the faces followed (someone
// came into view) brings the full search forward to the same frame. What is
// found feeds the shared tracks (FaceTracks.h): a new face counts at once
// when the square around it confirms what the search found, else once seen
// on two frames; a face neither model finds any more is dropped at once.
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
#include "toolkit/faces/PictureChange.h"

namespace vxa::faces {

struct FinderSettings {
  // A full search on every Nth frame while faces are followed; on every
  // frame while none is.
  uint32_t searchInterval = 5;
  // Scores a face must pass: a new face the search's, as it looks
  // everywhere; a face handed on is kept while either model scores it above
  // the lower one, and dropped on the first frame neither does.
  float searchThreshold = 0.7f;
  float keepThreshold = 0.4f;
  // A new face the search scores above this but below its own threshold
  // still counts when the square around it passes the search's: the far
  // model scores small faces low.
  float proposeThreshold = 0.5f;
  // The square a face is looked for in, in sizes of that face.
  float followSquare = 2.0f;
  uint32_t minFaceSize = 0;  // In pixels of the frame; smaller faces are not handed on.
  // A full search also on a frame where at least this many cells of the
  // picture (PictureChange.h) changed outside the squares of the faces
  // followed, so a face coming into view is found on its first frame. 0:
  // on schedule only.
  uint32_t changedCellsForSearch = 4;
  // A face handed on is kept on the keep score by either model, so a face
  // neither finds is gone and is not held: a box held stays on an empty
  // place after the face left or the scene changed, and the crop follows
  // it. The boxes ease a little slower than the tracks' default, so the
  // crop's zoom does not hunt with every detection.
  TrackSettings tracks{2, 0, 0.4};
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
  // Runs the full search, adding the faces not yet among |found_|: each new
  // one is looked at again in its square, and found there too it is sure
  // (confirmed on this frame). With |keepKnown| (a face handed on was lost
  // by the follow) a face handed on passes on the keep score.
  bool SearchAll(const FacePicture& picture, const FinderSettings& settings, bool keepKnown,
                 std::string* error);
  // The best face front-128 finds near the middle of the square around
  // |face| with at least |threshold|; false in *found when there is none.
  bool LookAround(const FacePicture& picture, const FaceDetection& face,
                  const FinderSettings& settings, float threshold, FaceDetection* nearMiddle,
                  bool* found, std::string* error);
  void Remember();

  BlazeFaceModels models_;
  FaceTracks tracks_;
  std::vector<Target> previous_;
  std::vector<FaceDetection> found_;
  std::vector<bool> sure_;  // Of |found_|: confirmed by both models on this frame.
  std::vector<FaceDetection> inSquare_;
  std::vector<FaceDetection> searched_;
  std::vector<Square> followed_;  // The squares |previous_| are looked for in.
  PictureChange change_;
  std::vector<FaceBox> boxes_;
  std::vector<FaceBox> shown_;
  FinderCounts counts_;
  uint64_t sinceSearch_ = 0;
  bool started_ = false;
};

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_FACEFINDER_H_
