// Where the person is, in a small mask (one cell per kCell x kCell pixels)
// read back per pixel row: either a segmentation's cells set as they are
// (SegmentationMask.h), or, without one, each face's head and the shoulders
// below it, drawn with a soft edge a few pixels wide, made to follow the
// picture's edges (GuidedMask.h) and smoothed over time. A person whose
// face the detector loses stays for a second, then fades.
//
//   PersonMask mask;
//   mask.Configure(width, height);           // allocates
//   mask.Update(faces, count, lowLuma, lowStride);  // per frame, faces in pixels
//   PixelSpan span;
//   if (mask.Row(y, row, &span) == RowCoverage::kPartial) ... row[x] is 0..255
#ifndef VXA_SAMPLES_ENGINES_COMMON_PERSONMASK_H_
#define VXA_SAMPLES_ENGINES_COMMON_PERSONMASK_H_

#include <cstdint>
#include <vector>

#include "engines/PixelRect.h"
#include "samples/engines/common/GuidedMask.h"

namespace vxa::samples {

enum class RowCoverage { kBackground, kPerson, kPartial };

// Pixels [begin, end) of a row.
struct PixelSpan {
  int32_t begin;
  int32_t end;
};

class PersonMask {
 public:
  static constexpr int32_t kCell = 4;
  // Frames a person is kept after their face is lost (a second at 30 a
  // second), and the frames the fade then takes, about.
  static constexpr int32_t kHoldFrames = 30;
  static constexpr int32_t kFadeFrames = 15;

  void Configure(int32_t width, int32_t height);

  // Replaces the mask with the people around |faces| (inclusive pixel
  // rectangles; parts outside the frame are cut off, rectangles with
  // right < left or bottom < top skipped), as they are: no refinement, no
  // memory of earlier frames.
  void Draw(const PixelRect* faces, uint32_t count);

  // The next frame's mask: the people around |faces|, or while there are
  // none the last faces for kHoldFrames, then fading out; refined against
  // |guide|, the frame's luma averaged over cells (one byte per cell,
  // |guideStride| a row; null: not refined); eased from the last frame's
  // mask, never below the faces themselves.
  void Update(const PixelRect* faces, uint32_t count, const uint8_t* guide, int32_t guideStride);

  // Replaces the mask with |cells| (columns() x rows(), packed, 0..255),
  // made elsewhere: from a segmentation of the frame. The faces' memory
  // is left as it is, for when faces shape the mask again.
  void Set(const uint8_t* cells);
  [[nodiscard]] int32_t columns() const { return columns_; }
  [[nodiscard]] int32_t rows() const { return rows_; }

  // The mask of pixel row |y|, 0 for background and 255 for person. For
  // kPartial, writes out[span->begin] to out[span->end - 1], a span that
  // starts on an even pixel; the row is 0 outside it. kBackground and kPerson mean the whole row is
  // 0 or 255 and write nothing.
  RowCoverage Row(int32_t y, uint8_t* out, PixelSpan* span);

 private:
  void DrawOne(const PixelRect& face);
  void Summarise();
  // Sets the cells wholly inside |face| to 255.
  void FillFace(const PixelRect& face);

  // Per cell row: the least and greatest value, and the cells that are not 0.
  struct CellRowSummary {
    uint8_t least;
    uint8_t greatest;
    int32_t firstSet;
    int32_t lastSet;
  };

  std::vector<uint8_t> cells_;
  std::vector<uint8_t> eased_;  // Last frame's mask, before the faces were filled in.
  std::vector<CellRowSummary> summaries_;
  GuidedMask guided_;
  PixelRect lastFaces_[10] = {};
  uint32_t lastCount_ = 0;
  int32_t framesWithoutFaces_ = kHoldFrames + kFadeFrames;
  std::vector<uint8_t> mixedCells_;
  int32_t columns_ = 1;
  int32_t rows_ = 1;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_PERSONMASK_H_
