#include "toolkit/faces/FaceFinder.h"

#include <algorithm>
#include <cmath>

namespace vxa::faces {
namespace {

// Detections sharing more than this are the same face.
constexpr float kSameFace = 0.3f;

FaceBox BoxOf(const FaceDetection& face) {
  return FaceBox{static_cast<int32_t>(std::lround(face.centreX - face.width / 2)),
                 static_cast<int32_t>(std::lround(face.centreY - face.height / 2)),
                 std::max<int32_t>(1, static_cast<int32_t>(std::lround(face.width))),
                 std::max<int32_t>(1, static_cast<int32_t>(std::lround(face.height)))};
}

FaceDetection DetectionOf(const FaceBox& box) {
  FaceDetection face;
  face.width = static_cast<float>(box.width);
  face.height = static_cast<float>(box.height);
  face.centreX = static_cast<float>(box.x) + face.width / 2;
  face.centreY = static_cast<float>(box.y) + face.height / 2;
  return face;
}

bool AmongFound(const FaceDetection& face, const std::vector<FaceDetection>& found) {
  return std::any_of(found.begin(), found.end(), [&](const FaceDetection& other) {
    return DetectionOverlap(face, other) > kSameFace;
  });
}

}  // namespace

bool FaceFinder::Open(const std::string& folder, int threads, std::string* error) {
  Reset();
  return models_.Open(folder, threads, error);
}

void FaceFinder::Reset() {
  tracks_.Reset();
  previous_.clear();
  counts_ = FinderCounts{};
  sinceSearch_ = 0;
  started_ = false;
}

bool FaceFinder::Follow(const FacePicture& picture, const FinderSettings& settings, bool* lost,
                        std::string* error) {
  *lost = false;
  for (const Target& target : previous_) {
    if (AmongFound(target.face, found_)) continue;
    const float size = std::max(target.face.width, target.face.height);
    const float side = size * std::max(1.0f, settings.followSquare);
    const Square square{target.face.centreX - side / 2, target.face.centreY - side / 2, side};
    // A face the tracks confirmed passes on the lower score; one seen only
    // once must pass the search's, or a false face would confirm itself.
    const float threshold = target.shown ? settings.followThreshold : settings.searchThreshold;
    ++counts_.follows;
    if (!models_.Refine(picture, square, threshold, &inSquare_, error)) return false;
    // The best face near the middle: a neighbour's face at the square's
    // edge is its own target.
    bool refound = false;
    for (const FaceDetection& face : inSquare_) {
      const float dx = face.centreX - target.face.centreX;
      const float dy = face.centreY - target.face.centreY;
      if (std::hypot(dx, dy) > size / 2) continue;
      if (!AmongFound(face, found_)) found_.push_back(face);
      refound = true;
      break;
    }
    *lost |= target.shown && !refound;
  }
  return true;
}

bool FaceFinder::Find(const FacePicture& picture, const FinderSettings& settings,
                      std::vector<FoundFace>* faces, std::string* error) {
  const uint64_t interval = std::max<uint32_t>(1, settings.searchInterval);
  const bool search = !started_ || previous_.empty() || ++sinceSearch_ >= interval;
  started_ = true;
  found_.clear();
  bool ok = true;
  if (search) {
    sinceSearch_ = 0;
    ++counts_.searches;
    ok = models_.Search(picture, settings.searchThreshold, &found_, error);
  }
  // Faces the search missed (or, between searches, every face) are looked
  // for where they were.
  bool lost = false;
  ok = ok && Follow(picture, settings, &lost, error);
  if (ok && lost && !search) {
    // Whatever took the lost face's place is found now, not frames later.
    sinceSearch_ = 0;
    ++counts_.searches;
    ok = models_.Search(picture, settings.searchThreshold, &inSquare_, error);
    for (const FaceDetection& face : inSquare_) {
      if (ok && !AmongFound(face, found_)) found_.push_back(face);
    }
  }
  if (ok) {
    const auto minSize = static_cast<float>(settings.minFaceSize);
    found_.erase(std::remove_if(found_.begin(), found_.end(),
                                [&](const FaceDetection& face) {
                                  return std::max(face.width, face.height) < minSize;
                                }),
                 found_.end());
  }
  boxes_.clear();
  for (const FaceDetection& face : found_) boxes_.push_back(BoxOf(face));
  tracks_.Step(ok ? &boxes_ : nullptr, settings.tracks, &shown_);
  if (!ok) found_.clear();

  faces->clear();
  for (const FaceBox& box : shown_) {
    FoundFace out;
    out.box = box;
    const FaceDetection shownFace = DetectionOf(box);
    float best = kSameFace;
    for (const FaceDetection& face : found_) {
      const float overlap = DetectionOverlap(shownFace, face);
      if (overlap > best) {
        best = overlap;
        out.keypoints = face.keypoints;
        out.keypointsSeen = true;
      }
    }
    faces->push_back(out);
  }
  Remember();
  return ok;
}

void FaceFinder::Remember() {
  // This frame's detections, and the faces handed on without one (held by
  // the tracks), are where the next frame looks first.
  previous_.clear();
  for (const FaceDetection& face : found_) {
    const bool shown = std::any_of(shown_.begin(), shown_.end(), [&](const FaceBox& box) {
      return DetectionOverlap(DetectionOf(box), face) > kSameFace;
    });
    previous_.push_back(Target{face, shown});
  }
  for (const FaceBox& box : shown_) {
    const FaceDetection held = DetectionOf(box);
    if (!AmongFound(held, found_)) previous_.push_back(Target{held, true});
  }
}

}  // namespace vxa::faces
