// Where the person is: each face's head and the shoulders below it, drawn
// into a small mask (one cell per kCell x kCell pixels) with a soft edge a
// few pixels wide, then read back per pixel row.
//
//   PersonMask mask;
//   mask.Configure(width, height);           // allocates
//   mask.Draw(faces, count);                 // per frame, faces in pixels
//   if (mask.Row(y, row) == RowCoverage::kPartial) ... row[x] is 0..255
#ifndef VXA_SAMPLES_ENGINES_COMMON_PERSONMASK_H_
#define VXA_SAMPLES_ENGINES_COMMON_PERSONMASK_H_

#include <cstdint>
#include <vector>

#include "engines/PixelRect.h"
#include "samples/engines/common/PlaneUpsampler.h"

namespace vxa::samples {

enum class RowCoverage { kBackground, kPerson, kPartial };

class PersonMask {
 public:
  static constexpr int32_t kCell = 4;

  void Configure(int32_t width, int32_t height);

  // Replaces the mask with the people around |faces| (inclusive pixel
  // rectangles; parts outside the frame are cut off, rectangles with
  // right < left or bottom < top skipped).
  void Draw(const PixelRect* faces, uint32_t count);

  // The mask of pixel row |y|, 0 for background and 255 for person. Writes
  // |out| (width bytes) only for kPartial: the other two mean the whole row
  // is 0 or 255.
  RowCoverage Row(int32_t y, uint8_t* out);

 private:
  void DrawOne(const PixelRect& face);

  std::vector<uint8_t> cells_;
  std::vector<uint8_t> rowLow_;   // Least cell value per cell row.
  std::vector<uint8_t> rowHigh_;  // Greatest cell value per cell row.
  PlaneUpsampler upsampler_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_PERSONMASK_H_
