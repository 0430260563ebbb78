/*
 * Judges frames by geometry and luma, then folds a run's records into its totals. Two stateless
 * checks answer for a single frame: one compares face boxes with a crop, the other compares input
 * and output luma inside the boxes. The person memory keeps state from call to call, so it needs
 * one update per frame, in order. The run's totals come from one pass over the records, which must
 * be in frame order because zoom reversals depend on the record before.
 */
#include "tools/host_simulator/FrameFigures.h"

#include <algorithm>
#include <cstdlib>

#include "settings/SettingsContract.h"
#include "tools/host_simulator/SettingsSchedule.h"

namespace vxa::simulator {
namespace {

// Counts frames, not time, so at 15 frames a second the memory lasts two seconds.
constexpr int kRememberFrames = 30;  // A second at 30 frames a second.
constexpr int kChangedLuma = 40;     // Beyond what shading or a blend's edge gives.

// NV12 starts with a plane of one luma byte per pixel. The other layout interleaves chroma, with
// luma on the even bytes, hence the doubled x.
int LumaAt(const uint8_t* frame, PixelFormat format, int width, int x, int y) {
  const size_t row = static_cast<size_t>(y) * StrideOf(format, width);
  return format == PixelFormat::kNv12 ? frame[row + x] : frame[row + 2 * static_cast<size_t>(x)];
}

}  // namespace

bool CropCutsAFace(const int32_t crop[4], const std::vector<PixelBox>& faces, int width,
                   int height) {
  for (const PixelBox& face : faces) {
    const int left = std::max(face.left, 0);
    const int top = std::max(face.top, 0);
    // Boxes end one past their last pixel while the crop's edges are inclusive. At width 640 a box
    // reaching to 700 becomes 639, which a crop ending at 639 still holds.
    const int right = std::min(face.right, width) - 1;  // Inclusive from here.
    const int bottom = std::min(face.bottom, height) - 1;
    // A box wholly outside the frame has no pixels left to cut.
    if (right < left || bottom < top) continue;
    if (left < crop[0] || top < crop[1] || right > crop[2] || bottom > crop[3]) return true;
  }
  return false;
}

bool FaceReplaced(const uint8_t* input, const uint8_t* output, PixelFormat format, int width,
                  int height, const std::vector<PixelBox>& faces) {
  for (const PixelBox& face : faces) {
    // The middle of the box: its edges hold hair, ears and background.
    const int insetX = (face.right - face.left) / 5;
    // A fifth goes from each side: a box from 100 to 200 is read from 120 up to, but not
    // including, 180.
    const int insetY = (face.bottom - face.top) / 5;
    const int left = std::max(face.left + insetX, 0);
    const int right = std::min(face.right - insetX, width);
    const int top = std::max(face.top + insetY, 0);
    const int bottom = std::min(face.bottom - insetY, height);
    int changed = 0;
    int total = 0;
    // Every second pixel both ways is enough for a majority, at a quarter of the reads.
    for (int y = top; y < bottom; y += 2) {
      for (int x = left; x < right; x += 2) {
        const int before = LumaAt(input, format, width, x, y);
        const int after = LumaAt(output, format, width, x, y);
        changed += std::abs(after - before) > kChangedLuma;
        ++total;
      }
    }
    // Needs a strict majority, so exactly half changed is not a replacement. A box with no
    // samples, being tiny or off the frame, decides nothing.
    if (total > 0 && 2 * changed > total) return true;
  }
  return false;
}

// Returns a reference to the memory itself, so the next call changes what the caller holds. The
// 30th frame in a row without faces still gets the old boxes; the 31st clears them.
const std::vector<PixelBox>& PersonMemory::Update(const std::vector<PixelBox>& faces) {
  if (!faces.empty()) {
    last_ = faces;
    framesWithout_ = 0;
  } else if (++framesWithout_ > kRememberFrames) {
    last_.clear();
  }
  return last_;
}

RunFigures FiguresOf(const std::vector<FrameRecord>& records) {
  RunFigures figures;
  std::vector<double> maskIoUs;
  int reversals = 0;
  int lastDirection = 0;
  const FrameRecord* previous = nullptr;
  for (const FrameRecord& record : records) {
    figures.worstProcessMicroseconds =
        std::max(figures.worstProcessMicroseconds, record.processMicroseconds);
    const uint32_t mode = DecodeSolutionBits(record.solution).backgroundMode;
    if (mode == kBackgroundImage && record.engine == Engine::kBackground) {
      figures.worstImageProcessMicroseconds =
          std::max(figures.worstImageProcessMicroseconds, record.processMicroseconds);
    }
    if (record.engine == Engine::kBackground) {
      ++figures.backgroundFrames;
      figures.facesReplaced += record.faceReplaced;
      figures.facesReplacedColour += record.faceReplaced && mode == kBackgroundColor;
    }
    if (record.keptShare) {
      ++figures.colourFrames;
      figures.onlyColourFrames += *record.keptShare < kOnlyColourShare;
    }
    // Both counts must be present, so the two sums cover the same frames. Frames 0 and 1 enter the
    // full sums but not the settled ones.
    if (record.falseFaces && record.missedHeads) {
      const bool settled = record.frame >= kSettlingFrames;
      ++figures.truthFrames;
      figures.falseFaces += *record.falseFaces;
      figures.missedHeads += *record.missedHeads;
      figures.falseFacesSettled += settled ? *record.falseFaces : 0;
      figures.missedHeadsSettled += settled ? *record.missedHeads : 0;
    }
    if (record.maskIoU) {
      // The first measured frame is taken whatever its value: the worst starts at 0, and no later
      // share could fall below that.
      if (maskIoUs.empty() || *record.maskIoU < figures.worstMaskIoU) {
        figures.worstMaskIoU = *record.maskIoU;
        figures.worstMaskFrame = record.frame;
      }
      maskIoUs.push_back(*record.maskIoU);
      figures.ghostFrames += record.ghost.value_or(false);
    }
    // A gap in framing breaks the pair, so crop widths are compared only between neighbouring
    // records. The last direction outlives the gap, and a turn across it still counts.
    if (record.engine != Engine::kFraming || !record.hasCrop) {
      previous = nullptr;
      continue;
    }
    ++figures.framingFrames;
    figures.facesCut += record.faceCut;
    if (previous != nullptr) {
      // Both widths are one short, as the edges are inclusive, and the difference cancels that.
      // Widths 600, 620, 610 change by +20 and -10, which is one reversal.
      const int change =
          (record.crop[2] - record.crop[0]) - (previous->crop[2] - previous->crop[0]);
      const int direction = (change > 0) - (change < 0);
      // A steady width leaves the last direction alone, so zooming in, resting and zooming out is
      // still a reversal.
      if (direction != 0) {
        reversals += lastDirection != 0 && direction != lastDirection;
        lastDirection = direction;
      }
    }
    previous = &record;
  }
  figures.maskFrames = static_cast<int>(maskIoUs.size());
  if (!maskIoUs.empty()) {
    std::sort(maskIoUs.begin(), maskIoUs.end());
    // With an even count this is the upper of the two middle values: of four, the third smallest.
    figures.medianMaskIoU = maskIoUs[maskIoUs.size() / 2];
  }
  if (figures.framingFrames > 0) {
    figures.zoomReversalsPer100 = 100.0 * reversals / figures.framingFrames;
  }
  return figures;
}

}  // namespace vxa::simulator
