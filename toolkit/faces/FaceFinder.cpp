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

// The square a face is looked for in on the next frame.
Square SquareAround(const FaceDetection& face, const FinderSettings& settings) {
  const float side = std::max(face.width, face.height) * std::max(1.0f, settings.followSquare);
  return Square{face.centreX - side / 2, face.centreY - side / 2, side};
}

}  // namespace

bool FaceFinder::Open(const std::string& folder, int threads, std::string* error) {
  Reset();
  return models_.Open(folder, threads, error);
}

void FaceFinder::Reset() {
  tracks_.Reset();
  previous_.clear();
  change_.Reset();
  counts_ = FinderCounts{};
  sinceSearch_ = 0;
  started_ = false;
}

bool FaceFinder::LookAround(const FacePicture& picture, const FaceDetection& face,
                            const FinderSettings& settings, float threshold,
                            FaceDetection* nearMiddle, bool* found, std::string* error) {
  *found = false;
  ++counts_.follows;
  if (!models_.Refine(picture, SquareAround(face, settings), threshold, &inSquare_, error)) {
    return false;
  }
  // The best face near the middle: a neighbour's face at the square's edge
  // is its own target.
  const float size = std::max(face.width, face.height);
  for (const FaceDetection& candidate : inSquare_) {
    if (std::hypot(candidate.centreX - face.centreX, candidate.centreY - face.centreY) > size / 2) {
      continue;
    }
    *nearMiddle = candidate;
    *found = true;
    break;
  }
  return true;
}

bool FaceFinder::Follow(const FacePicture& picture, const FinderSettings& settings, bool* lost,
                        std::string* error) {
  *lost = false;
  for (const Target& target : previous_) {
    if (AmongFound(target.face, found_)) continue;
    // A face the tracks confirmed passes on the lower score; one seen only
    // once must pass the search's, or a false face would confirm itself.
    const float threshold = target.shown ? settings.keepThreshold : settings.searchThreshold;
    FaceDetection face;
    bool refound = false;
    if (!LookAround(picture, target.face, settings, threshold, &face, &refound, error)) {
      return false;
    }
    if (refound && !AmongFound(face, found_)) {
      found_.push_back(face);
      sure_.push_back(false);
    }
    *lost |= target.shown && !refound;
  }
  return true;
}

bool FaceFinder::SearchAll(const FacePicture& picture, const FinderSettings& settings,
                           bool keepKnown, std::string* error) {
  sinceSearch_ = 0;
  ++counts_.searches;
  float threshold = std::min(settings.proposeThreshold, settings.searchThreshold);
  if (keepKnown) threshold = std::min(threshold, settings.keepThreshold);
  if (!models_.Search(picture, threshold, &searched_, error)) return false;
  for (const FaceDetection& face : searched_) {
    if (AmongFound(face, found_)) continue;
    const bool known = std::any_of(previous_.begin(), previous_.end(), [&](const Target& target) {
      return target.shown && DetectionOverlap(target.face, face) > kSameFace;
    });
    if (known) {
      if (keepKnown && face.score >= settings.keepThreshold) {
        found_.push_back(face);
        sure_.push_back(false);
      }
      continue;
    }
    if (face.score < settings.proposeThreshold) continue;
    // A face nobody followed: the closer model's word on the same frame
    // instead of a second frame's, so a face coming into view counts on its
    // first frame while a false one must fool both models.
    FaceDetection closer;
    bool confirmed = false;
    if (!LookAround(picture, face, settings, settings.searchThreshold, &closer, &confirmed,
                    error)) {
      return false;
    }
    if (!confirmed && face.score < settings.searchThreshold) continue;
    found_.push_back(confirmed ? closer : face);
    sure_.push_back(confirmed);
  }
  return true;
}

bool FaceFinder::Find(const FacePicture& picture, const FinderSettings& settings,
                      std::vector<FoundFace>* faces, std::string* error) {
  change_.Take(picture);
  followed_.clear();
  for (const Target& target : previous_) followed_.push_back(SquareAround(target.face, settings));
  const bool changed = settings.changedCellsForSearch > 0 &&
                       change_.ChangedOutside(followed_) >= settings.changedCellsForSearch;
  const uint64_t interval = std::max<uint32_t>(1, settings.searchInterval);
  const bool search = !started_ || previous_.empty() || changed || ++sinceSearch_ >= interval;
  started_ = true;
  found_.clear();
  sure_.clear();
  // Every face is looked for where it was first: the closer model's box,
  // frame after frame, keeps it steady.
  bool lost = false;
  bool ok = Follow(picture, settings, &lost, error);
  // Whatever took a lost face's place is found now, not frames later.
  if (ok && (search || lost)) ok = SearchAll(picture, settings, lost, error);
  size_t kept = 0;
  const auto minSize = static_cast<float>(settings.minFaceSize);
  for (size_t i = 0; ok && i < found_.size(); ++i) {
    if (std::max(found_[i].width, found_[i].height) < minSize) continue;
    found_[kept] = found_[i];
    sure_[kept++] = sure_[i];
  }
  if (!ok) kept = 0;
  found_.resize(kept);
  sure_.resize(kept);
  boxes_.clear();
  for (const FaceDetection& face : found_) boxes_.push_back(BoxOf(face));
  tracks_.Step(ok ? &boxes_ : nullptr, settings.tracks, &shown_, &sure_);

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
