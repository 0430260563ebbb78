// From model probabilities to the frame's mask: steadied only where the
// frames agree, so a move is followed at once and a wobble is calmed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "samples/engines/common/SegmentationMask.h"

namespace vxa::testing {
namespace {

using samples::PersonProbabilities;
using samples::SegmentationMask;

// One cell per pixel, a grid as big as the model's, so what is checked is
// the steadying, not the resampling. No guide: no refinement.
constexpr int32_t kSide = 32;

std::vector<float> Block(int32_t left, float value) {
  std::vector<float> grid(static_cast<size_t>(kSide) * kSide, 0.0f);
  for (int32_t y = 8; y < 24; ++y) {
    for (int32_t x = left; x < left + 8; ++x) grid[y * kSide + x] = value;
  }
  return grid;
}

uint8_t CellAt(const SegmentationMask& mask, int32_t x, int32_t y) {
  return mask.cells()[y * mask.columns() + x];
}

TEST(SegmentationMask, AMovedPersonLeavesNoTrail) {
  SegmentationMask mask;
  mask.Configure(kSide, kSide, 1);
  const std::vector<float> before = Block(4, 1.0f), after = Block(20, 1.0f);
  for (int frame = 0; frame < 10; ++frame) mask.Update({before.data(), kSide, kSide}, nullptr, 0);
  mask.Update({after.data(), kSide, kSide}, nullptr, 0);
  EXPECT_EQ(CellAt(mask, 6, 16), 0) << "the old place still shows the person";
  EXPECT_EQ(CellAt(mask, 22, 16), 255) << "the new place is not wholly the person";
}

TEST(SegmentationMask, AWobblingEdgeIsCalmed) {
  SegmentationMask mask;
  mask.Configure(kSide, kSide, 1);
  const std::vector<float> low = Block(4, 0.45f), high = Block(4, 0.6f);
  for (int frame = 0; frame < 10; ++frame) {
    mask.Update({(frame % 2 ? high : low).data(), kSide, kSide}, nullptr, 0);
  }
  int32_t least = 255, greatest = 0;
  for (int frame = 0; frame < 10; ++frame) {
    mask.Update({(frame % 2 ? high : low).data(), kSide, kSide}, nullptr, 0);
    least = std::min<int32_t>(least, CellAt(mask, 6, 16));
    greatest = std::max<int32_t>(greatest, CellAt(mask, 6, 16));
  }
  // The model swings 38 levels; what shows swings less than half of that.
  EXPECT_LT(greatest - least, 19);
  EXPECT_GT(least, 0.45 * 255 - 2);
  EXPECT_LT(greatest, 0.6 * 255 + 2);
}

}  // namespace
}  // namespace vxa::testing
