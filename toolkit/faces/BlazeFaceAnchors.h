#ifndef VXA_TOOLKIT_FACES_BLAZEFACEANCHORS_H_
#define VXA_TOOLKIT_FACES_BLAZEFACEANCHORS_H_

// Where the face models look: 896 anchors on two grids over the model's
// square input, 16x16 cells with 2 anchors each, then 8x8 cells with 6,
// row by row, the anchors of a cell one after another. Both models (front
// 128 and back 256) use this layout; each anchor has a score and 16 box
// values (centre offset, size, six keypoint offsets) in the model's pixels.

#include <cstddef>

namespace vxa::faces {

struct AnchorGrid {
  int cells;  // Per row and column.
  int anchorsPerCell;
};

constexpr AnchorGrid kBlazeFaceGrids[2] = {{16, 2}, {8, 6}};
constexpr size_t kBlazeFaceAnchorsInGrid[2] = {size_t{16} * 16 * 2, size_t{8} * 8 * 6};
constexpr size_t kBlazeFaceAnchorCount = kBlazeFaceAnchorsInGrid[0] + kBlazeFaceAnchorsInGrid[1];
constexpr size_t kBlazeFaceBoxValues = 16;
constexpr int kBlazeFaceKeypoints = 6;

// An anchor's centre in shares of the input's side, y down.
struct AnchorCentre {
  float x;
  float y;
};

// |index| counts over both grids: 0..511 the 16x16 grid, 512..895 the 8x8.
AnchorCentre BlazeFaceAnchor(size_t index);

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_BLAZEFACEANCHORS_H_
