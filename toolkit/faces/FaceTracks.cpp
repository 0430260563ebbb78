/*
 * Follows faces as a list of tracks and moves it on one frame per Step: every track ages, Match
 * pairs detections with tracks, those unseen for too long go, and the rest are eased and handed
 * out if confirmed. Each track holds two boxes: matching uses the last detection, output the eased
 * one, so the lag of easing does not disturb matching. A frame without detections skips Match, so
 * it adds no track and confirms none.
 */
#include "toolkit/faces/FaceTracks.h"

#include <algorithm>
#include <cmath>

namespace vxa::faces {
namespace {

// Two boxes are the same face when they share this much, or when the new
// one's centre lies within the old one (a face that moved quickly).
constexpr double kSameFaceOverlap = 0.25;

// Sides are kept at 1 or more, so rounding cannot hand out an empty box.
FaceBox Rounded(double x, double y, double width, double height) {
  return FaceBox{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)),
                 std::max<int32_t>(1, static_cast<int32_t>(std::lround(width))),
                 std::max<int32_t>(1, static_cast<int32_t>(std::lround(height)))};
}

bool CentreInside(const FaceBox& inner, const FaceBox& outer) {
  const double cx = inner.x + inner.width / 2.0;
  const double cy = inner.y + inner.height / 2.0;
  return cx >= outer.x && cx < outer.x + outer.width && cy >= outer.y &&
         cy < outer.y + outer.height;
}

}  // namespace

// Works in doubles, so adding a side to a corner cannot overflow int32_t. Two 100x100 boxes
// shifted by 50 along x share 5000 of 15000, a third; boxes that only touch give 0.
double Overlap(const FaceBox& a, const FaceBox& b) {
  const double left = std::max(a.x, b.x);
  const double top = std::max(a.y, b.y);
  const double right = std::min(double(a.x) + a.width, double(b.x) + b.width);
  const double bottom = std::min(double(a.y) + a.height, double(b.y) + b.height);
  if (right <= left || bottom <= top) return 0;
  const double shared = (right - left) * (bottom - top);
  const double total = double(a.width) * a.height + double(b.width) * b.height - shared;
  return total > 0 ? shared / total : 0;
}

// Each pass scores the pairs still free and takes the best one, until none reaches the threshold,
// so a track and a detection are each used at most once.
void FaceTracks::Match(const std::vector<FaceBox>& detections, const std::vector<bool>* sure,
                       const TrackSettings& settings) {
  const auto isSure = [&](size_t d) { return sure != nullptr && d < sure->size() && (*sure)[d]; };
  taken_.assign(detections.size(), false);
  std::vector<bool> matched(tracks_.size(), false);
  // Best pairs first, so a face passing close to another keeps its own track.
  for (;;) {
    double best = 0;
    size_t bestTrack = 0, bestDetection = 0;
    for (size_t t = 0; t < tracks_.size(); ++t) {
      if (matched[t]) continue;
      const Box& seen = tracks_[t].seen;
      const FaceBox known = Rounded(seen.x, seen.y, seen.width, seen.height);
      for (size_t d = 0; d < detections.size(); ++d) {
        if (taken_[d]) continue;
        double score = Overlap(known, detections[d]);
        // Lifted just to the threshold: a 20x20 detection centred in a 100x100 track overlaps by
        // only 0.04 but still pairs, while any pair with a larger overlap goes first.
        if (score < kSameFaceOverlap && CentreInside(detections[d], known))
          score = kSameFaceOverlap;
        if (score > best) {
          best = score;
          bestTrack = t;
          bestDetection = d;
        }
      }
    }
    if (best < kSameFaceOverlap) break;
    Track& track = tracks_[bestTrack];
    const FaceBox& found = detections[bestDetection];
    track.seen = Box{double(found.x), double(found.y), double(found.width), double(found.height)};
    track.framesUnseen = 0;
    // The increment stands first so that it runs for sure detections too, and |= keeps a confirmed
    // track confirmed whatever later settings ask.
    track.confirmed |= ++track.hits >= settings.confirmDetections || isSure(bestDetection);
    matched[bestTrack] = true;
    taken_[bestDetection] = true;
  }
  // A face not yet confirmed that the detector no longer finds was a false
  // one: it goes at once.
  size_t kept = 0;
  // Compacts in place, keeping the order. It must run before new tracks are appended: matched has
  // entries only for the old ones, and a new unconfirmed track would be dropped at once.
  for (size_t t = 0; t < tracks_.size(); ++t) {
    if (matched[t] || tracks_[t].confirmed) tracks_[kept++] = tracks_[t];
  }
  tracks_.resize(kept);
  for (size_t d = 0; d < detections.size(); ++d) {
    if (taken_[d]) continue;
    const FaceBox& found = detections[d];
    const Box box{double(found.x), double(found.y), double(found.width), double(found.height)};
    // Both boxes start at the detection, so a new face appears in place rather than gliding in.
    tracks_.push_back(Track{box, box, 1, 0, settings.confirmDetections <= 1 || isSure(d)});
  }
}

void FaceTracks::Step(const std::vector<FaceBox>* detections, const TrackSettings& settings,
                      std::vector<FaceBox>* faces, const std::vector<bool>* sure) {
  // Ageing comes before Match, which sets matched tracks back to 0. With holdFrames at 15, a lost
  // face stays for 15 unseen frames and goes on the 16th.
  for (Track& track : tracks_) ++track.framesUnseen;
  if (detections != nullptr) Match(*detections, sure, settings);
  tracks_.erase(
      std::remove_if(tracks_.begin(), tracks_.end(),
                     [&](const Track& track) { return track.framesUnseen > settings.holdFrames; }),
      tracks_.end());
  faces->clear();
  // The clamp keeps a box from overshooting or moving away. At 0.5, a box shown at 100 and last
  // seen at 120 moves to 110, 115, then 117.5.
  const double easing = std::clamp(settings.easing, 0.0, 1.0);
  for (Track& track : tracks_) {
    Box& shown = track.shown;
    const Box& seen = track.seen;
    shown.x += (seen.x - shown.x) * easing;
    shown.y += (seen.y - shown.y) * easing;
    shown.width += (seen.width - shown.width) * easing;
    shown.height += (seen.height - shown.height) * easing;
    if (track.confirmed) faces->push_back(Rounded(shown.x, shown.y, shown.width, shown.height));
  }
  // Stable, so faces of equal area keep their track order; areas are taken in 64 bits, as the
  // product of two sides can exceed 32.
  std::stable_sort(faces->begin(), faces->end(), [](const FaceBox& a, const FaceBox& b) {
    return int64_t{a.width} * a.height > int64_t{b.width} * b.height;
  });
}

bool FaceTracks::AwaitsConfirmation() const {
  return std::any_of(tracks_.begin(), tracks_.end(),
                     [](const Track& track) { return !track.confirmed; });
}

}  // namespace vxa::faces
