/*
 * Works out an anchor's centre from its index by integer division, so no table is stored.
 */
#include "toolkit/faces/BlazeFaceAnchors.h"

namespace vxa::faces {

AnchorCentre BlazeFaceAnchor(size_t index) {
  const int grid = index < kBlazeFaceAnchorsInGrid[0] ? 0 : 1;
  const size_t inGrid = grid == 0 ? index : index - kBlazeFaceAnchorsInGrid[0];
  const AnchorGrid& layout = kBlazeFaceGrids[grid];
  // Anchors of one cell share its centre: index 520 is 8 in the second grid, cell 1, centre
  // (0.1875, 0.0625).
  const size_t cell = inGrid / static_cast<size_t>(layout.anchorsPerCell);
  const auto cells = static_cast<float>(layout.cells);
  const auto column = static_cast<float>(cell % static_cast<size_t>(layout.cells));
  const size_t rowIndex = cell / static_cast<size_t>(layout.cells);
  const auto row = static_cast<float>(rowIndex);
  return AnchorCentre{(column + 0.5f) / cells, (row + 0.5f) / cells};
}

}  // namespace vxa::faces
