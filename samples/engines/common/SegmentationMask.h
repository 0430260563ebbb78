// From a segmentation model's person probabilities to the person mask of
// the frame they were computed on: resampled onto the mask's cell grid,
// steadied over time only where this frame and the last agree (a wobbling
// edge is calmed, a moving person or one who leaves is followed at once),
// then refined against the frame's luma (GuidedMask.h).
//
//   SegmentationMask segmentation;
//   segmentation.Configure(width, height, cell);             // allocates
//   segmentation.Update(probabilities, lowLuma, lowStride);  // per frame
//   mask.Set(segmentation.cells());
#ifndef VXA_SAMPLES_ENGINES_COMMON_SEGMENTATIONMASK_H_
#define VXA_SAMPLES_ENGINES_COMMON_SEGMENTATIONMASK_H_

#include <cstdint>
#include <vector>

#include "samples/engines/common/GuidedMask.h"

namespace vxa::samples {

// A model's output: |columns| x |rows| probabilities in [0, 1] that the
// pixel is a person, row by row, the whole frame stretched over them.
struct PersonProbabilities {
  const float* values = nullptr;
  int32_t columns = 0;
  int32_t rows = 0;
};

class SegmentationMask {
 public:
  // Two masks closer than this agree: the new one is steadied there.
  static constexpr float kAgreement = 0.3f;
  // How much of the last mask is kept where both agree fully.
  static constexpr float kSteadiness = 0.7f;

  // A |width| x |height| frame, one cell per |cell| x |cell| pixels (the
  // grid PersonMask reads back). Forgets the last mask.
  void Configure(int32_t width, int32_t height, int32_t cell);

  // The mask for the frame |person| was computed on; |guide| is that
  // frame's luma averaged over cells (one byte per cell, |guideStride| a
  // row; null: not refined).
  void Update(const PersonProbabilities& person, const uint8_t* guide, int32_t guideStride);
  // Forgets the last mask: the next Update takes its frame as it is.
  void Forget() { hasLast_ = false; }

  // columns x rows cells, 0..255.
  [[nodiscard]] const uint8_t* cells() const { return cells_.data(); }
  [[nodiscard]] int32_t columns() const { return columns_; }
  [[nodiscard]] int32_t rows() const { return rows_; }

 private:
  void Resample(const PersonProbabilities& person);

  int32_t width_ = 0, height_ = 0, cell_ = 1;
  int32_t columns_ = 0, rows_ = 0;
  std::vector<float> fresh_;     // This frame's probabilities on the cells.
  std::vector<float> steadied_;  // After the blend with the last: kept for the next.
  std::vector<uint8_t> cells_;
  std::vector<int32_t> columnIndex_, rowIndex_;
  std::vector<uint16_t> columnWeight_, rowWeight_;
  bool hasLast_ = false;
  GuidedMask guided_;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_SEGMENTATIONMASK_H_
