/*
 * Scores face boxes against head boxes, both cut to the frame first. The tally pairs them greedily
 * in list order, with FaceOnHead deciding each pair.
 */
#include "tools/host_simulator/FaceTruth.h"

#include <algorithm>

namespace vxa::simulator {
namespace {

PixelBox Clipped(PixelBox box, int width, int height) {
  return {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, width),
          std::min(box.bottom, height)};
}

// An empty or inverted box counts as 0, so the overlap of two boxes that do not meet can be passed
// in as it comes.
long long Area(PixelBox box) {
  if (box.right <= box.left || box.bottom <= box.top) return 0;
  return static_cast<long long>(box.right - box.left) * (box.bottom - box.top);
}

}  // namespace

// A 100 by 100 face 50 pixels to the right of an equal head shares 5000 of 15000 pixels, enough at
// 0.33, yet its centre falls on the head's right edge and it is refused.
bool FaceOnHead(PixelBox face, PixelBox head, int width, int height) {
  const PixelBox f = Clipped(face, width, height);
  const PixelBox h = Clipped(head, width, height);
  const long long common = Area({std::max(f.left, h.left), std::max(f.top, h.top),
                                 std::min(f.right, h.right), std::min(f.bottom, h.bottom)});
  const long long either = Area(f) + Area(h) - common;
  // With both boxes out of view the comparison would be 0 < 0 and let them through, hence the test
  // for zero.
  if (either == 0 || static_cast<double>(common) < kFaceOnHeadIoU * static_cast<double>(either)) {
    return false;
  }
  // Twice the centre, to stay in whole pixels.
  const int cx = f.left + f.right;
  const int cy = f.top + f.bottom;
  return cx >= 2 * h.left && cx < 2 * h.right && cy >= 2 * h.top && cy < 2 * h.bottom;
}

FaceTally TallyFaces(const std::vector<PixelBox>& faces, const std::vector<PixelBox>& heads,
                     int width, int height) {
  FaceTally tally;
  std::vector<bool> taken(heads.size(), false);
  for (const PixelBox& face : faces) {
    bool matched = false;
    for (size_t i = 0; i < heads.size() && !matched; ++i) {
      if (!taken[i] && FaceOnHead(face, heads[i], width, height)) taken[i] = matched = true;
    }
    tally.falseFaces += !matched;
  }
  for (size_t i = 0; i < heads.size(); ++i) {
    const bool inView = Area(Clipped(heads[i], width, height)) > 0;
    // A head wholly outside the frame is not missed.
    tally.missedHeads += inView && !taken[i];
  }
  return tally;
}

}  // namespace vxa::simulator
