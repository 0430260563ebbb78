// Where the person is: each face's head and the shoulders below it, drawn
// into a small mask (one cell per kCell x kCell pixels) with a soft edge a
// few pixels wide, then read back per pixel row.
//
//   PersonMask mask;
//   mask.Configure(width, height);           // allocates
//   mask.Draw(faces, count);                 // per frame, faces in pixels
//   PixelSpan span;
//   if (mask.Row(y, row, &span) == RowCoverage::kPartial) ... row[x] is 0..255
#ifndef VXA_SAMPLES_ENGINES_COMMON_PERSONMASK_H_
#define VXA_SAMPLES_ENGINES_COMMON_PERSONMASK_H_

#include <cstdint>
#include <vector>

#include "engines/PixelRect.h"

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

  void Configure(int32_t width, int32_t height);

  // Replaces the mask with the people around |faces| (inclusive pixel
  // rectangles; parts outside the frame are cut off, rectangles with
  // right < left or bottom < top skipped).
  void Draw(const PixelRect* faces, uint32_t count);

  // The mask of pixel row |y|, 0 for background and 255 for person. For
  // kPartial, writes out[span->begin] to out[span->end - 1], a span that
  // starts on an even pixel; the row is 0 outside it. kBackground and kPerson mean the whole row is
  // 0 or 255 and write nothing.
  RowCoverage Row(int32_t y, uint8_t* out, PixelSpan* span);

 private:
  void DrawOne(const PixelRect& face);

  // Per cell row: the least and greatest value, and the cells that are not 0.
  struct CellRowSummary {
    uint8_t least;
    uint8_t greatest;
    int32_t firstSet;
    int32_t lastSet;
  };

  std::vector<uint8_t> cells_;
  std::vector<CellRowSummary> summaries_;
  std::vector<uint8_t> mixedCells_;
  int32_t columns_ = 1;
  int32_t rows_ = 1;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_PERSONMASK_H_
