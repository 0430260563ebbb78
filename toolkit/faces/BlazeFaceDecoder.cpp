/*
 * Decoding goes in three passes: anchors above the threshold become candidates placed around their
 * anchor centres, the candidates are sorted by score, and each one not yet merged gathers the
 * overlapping ones after it into one averaged face. The merge relies on the sort, which makes the
 * first unmerged candidate the best one left and puts the faces out best first. The candidate list
 * and the merged flags run in parallel by index and are refilled on each call, so one decoder
 * serves one call at a time.
 */
#include "toolkit/faces/BlazeFaceDecoder.h"

#include <algorithm>
#include <cmath>

#include "toolkit/faces/BlazeFaceAnchors.h"

namespace vxa::faces {
namespace {

// Detections that share more than this are one face (the models' makers'
// own figure).
constexpr float kMergeOverlap = 0.3f;
// Raw scores are clipped as the makers do, so exp never overflows.
constexpr float kRawScoreLimit = 100.0f;

float Sigmoid(float raw) {
  raw = std::clamp(raw, -kRawScoreLimit, kRawScoreLimit);
  return 1.0f / (1.0f + std::exp(-raw));
}

}  // namespace

float DetectionOverlap(const FaceDetection& a, const FaceDetection& b) {
  const float left = std::max(a.centreX - a.width / 2, b.centreX - b.width / 2);
  const float right = std::min(a.centreX + a.width / 2, b.centreX + b.width / 2);
  const float top = std::max(a.centreY - a.height / 2, b.centreY - b.height / 2);
  const float bottom = std::min(a.centreY + a.height / 2, b.centreY + b.height / 2);
  // Boxes that merely touch count as apart. Without this, boxes apart on both axes would multiply
  // two negative extents into a positive area.
  if (right <= left || bottom <= top) return 0;
  const float shared = (right - left) * (bottom - top);
  // The shared part lies in both boxes, so it is taken off once: unit squares half a side apart
  // share 0.5 of 1.5, a third, and would merge.
  const float total = a.width * a.height + b.width * b.height - shared;
  return total > 0 ? shared / total : 0;
}

void BlazeFaceDecoder::Decode(const BlazeFaceOutputs& outputs, int inputSize, float threshold,
                              std::vector<FaceDetection>* faces) {
  candidates_.clear();
  const float scale = 1.0f / static_cast<float>(inputSize);
  // Runs on across both grids, as BlazeFaceAnchor expects, while |anchor| restarts with each
  // grid's own output arrays.
  size_t index = 0;
  for (int grid = 0; grid < 2; ++grid) {
    for (size_t anchor = 0; anchor < kBlazeFaceAnchorsInGrid[grid]; ++anchor, ++index) {
      const float score = Sigmoid(outputs.scores[grid][anchor]);
      if (score <= threshold) continue;
      const float* box = outputs.boxes[grid] + anchor * kBlazeFaceBoxValues;
      const AnchorCentre centre = BlazeFaceAnchor(index);
      FaceDetection found;
      found.centreX = centre.x + box[0] * scale;
      found.centreY = centre.y + box[1] * scale;
      found.width = box[2] * scale;
      found.height = box[3] * scale;
      for (int k = 0; k < kBlazeFaceKeypoints; ++k) {
        found.keypoints[k] =
            FacePoint{centre.x + box[4 + 2 * k] * scale, centre.y + box[5 + 2 * k] * scale};
      }
      found.score = score;
      // A box without a positive size has no area to overlap with; a NaN size fails here too.
      if (found.width > 0 && found.height > 0) candidates_.push_back(found);
    }
  }
  std::sort(candidates_.begin(), candidates_.end(),
            [](const FaceDetection& a, const FaceDetection& b) { return a.score > b.score; });

  faces->clear();
  merged_.assign(candidates_.size(), false);
  for (size_t best = 0; best < candidates_.size(); ++best) {
    if (merged_[best]) continue;
    // The best remaining detection and all that overlap it, averaged by
    // score; the face keeps the best score.
    FaceDetection sum;
    float weights = 0;
    for (size_t other = best; other < candidates_.size(); ++other) {
      if (merged_[other]) continue;
      const FaceDetection& candidate = candidates_[other];
      // Overlap is measured against the best detection, not the growing average, so a chain of
      // boxes does not pull in one that the best itself barely touches.
      if (other != best && DetectionOverlap(candidates_[best], candidate) <= kMergeOverlap) {
        continue;
      }
      merged_[other] = true;
      const float weight = candidate.score;
      sum.centreX += candidate.centreX * weight;
      sum.centreY += candidate.centreY * weight;
      sum.width += candidate.width * weight;
      sum.height += candidate.height * weight;
      for (int k = 0; k < kBlazeFaceKeypoints; ++k) {
        sum.keypoints[k].x += candidate.keypoints[k].x * weight;
        sum.keypoints[k].y += candidate.keypoints[k].y * weight;
      }
      weights += weight;
    }
    FaceDetection face;
    // Scores 0.9 and 0.6 with centres 0.50 and 0.55 give 0.78 / 1.5 = 0.52.
    face.centreX = sum.centreX / weights;
    face.centreY = sum.centreY / weights;
    face.width = sum.width / weights;
    face.height = sum.height / weights;
    for (int k = 0; k < kBlazeFaceKeypoints; ++k) {
      face.keypoints[k] = FacePoint{sum.keypoints[k].x / weights, sum.keypoints[k].y / weights};
    }
    face.score = candidates_[best].score;
    faces->push_back(face);
  }
}

}  // namespace vxa::faces
