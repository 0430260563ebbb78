// Faces followed from detection to detection, so that what a host hands on
// is steady: a new face counts only once it was found again, a face the
// detector misses for a moment is kept, and each box eases towards where
// the detector last saw it instead of jumping with every detection.
//
//   FaceTracks tracks;
//   for each frame:
//     tracks.Step(detectedThisFrame ? &found : nullptr, settings, &faces);
//
// Pure arithmetic, no detector: the detector that feeds it lives beside it
// (FaceTracker.h).
#ifndef VXA_TOOLKIT_FACES_FACETRACKS_H_
#define VXA_TOOLKIT_FACES_FACETRACKS_H_

#include <cstdint>
#include <vector>

namespace vxa::faces {

// A face in pixels of its frame: x, y is the top left corner.
struct FaceBox {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct TrackSettings {
  uint32_t confirmDetections = 2;  // Detections that make a new face count.
  uint32_t holdFrames = 15;        // A lost face is kept this long (half a second at 30 fps).
  double easing = 0.5;             // Share of the way to the last detection taken per frame.
};

class FaceTracks {
 public:
  void Reset() { tracks_.clear(); }

  // Advances one frame. |detections| holds what the detector found in this
  // frame, or is null on a frame it did not look at. Replaces |faces| with
  // the confirmed faces, largest first. A detection |sure| marks (same
  // order; null: none) confirms its face at once: the detector checked it
  // twice on this frame already.
  void Step(const std::vector<FaceBox>* detections, const TrackSettings& settings,
            std::vector<FaceBox>* faces, const std::vector<bool>* sure = nullptr);

  // True while a face seen once waits for the detection that confirms it:
  // the caller detects on the next frame rather than waiting its interval.
  [[nodiscard]] bool AwaitsConfirmation() const;

 private:
  struct Box {
    double x, y, width, height;
  };
  struct Track {
    Box shown;      // Eased towards |seen| frame by frame.
    Box seen;       // The last detection matched to this track.
    uint32_t hits;  // Detections matched so far.
    uint32_t framesUnseen;
    bool confirmed;
  };
  void Match(const std::vector<FaceBox>& detections, const std::vector<bool>* sure,
             const TrackSettings& settings);

  std::vector<Track> tracks_;
  std::vector<bool> taken_;
};

// How much two boxes share: their intersection over their union, 0 to 1.
double Overlap(const FaceBox& a, const FaceBox& b);

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_FACETRACKS_H_
