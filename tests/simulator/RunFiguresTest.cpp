// The run's colour and truth figures summed from the frames' records.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "settings/SettingsContract.h"
#include "tools/host_simulator/FrameFigures.h"

namespace vxa::simulator {
namespace {

struct TruthFrame {
  int falseFaces{};
  int missedHeads{};
  std::optional<double> maskIoU;  // A colour frame.
  bool ghost{};
  double keptShare{};
};

TEST(RunFiguresTest, TruthFiguresOverTheRun) {
  // clang-format off
  const TruthFrame frames[] = {
      {1, 2, std::nullopt, false, 0},  // Frames 0 and 1: the finder starting.
      {0, 1, std::nullopt, false, 0},
      {2, 0, 0.80, false, 0.009},      // Counted from here on; next to nothing kept.
      {0, 1, 0.95, true, 0.3},
      {0, 0, 0.90, false, 0.01},
      {1, 0, 0.97, true, 0.3},
  };
  // clang-format on
  std::vector<FrameRecord> records;
  for (const TruthFrame& f : frames) {
    FrameRecord record;
    record.frame = static_cast<int>(records.size());
    record.engine = Engine::kBackground;
    record.solution = kSolutionColor;
    record.falseFaces = f.falseFaces;
    record.missedHeads = f.missedHeads;
    record.maskIoU = f.maskIoU;
    if (f.maskIoU) {
      record.ghost = f.ghost;
      record.keptShare = f.keptShare;
    }
    records.push_back(record);
  }
  FrameRecord footage;  // No truth: counts for none of them.
  footage.frame = static_cast<int>(records.size());
  records.push_back(footage);

  const RunFigures figures = FiguresOf(records);
  EXPECT_EQ(figures.truthFrames, 6);
  EXPECT_EQ(figures.falseFaces, 4);
  EXPECT_EQ(figures.falseFacesSettled, 3);
  EXPECT_EQ(figures.missedHeads, 4);
  EXPECT_EQ(figures.missedHeadsSettled, 1);
  EXPECT_EQ(figures.maskFrames, 4);
  EXPECT_DOUBLE_EQ(figures.medianMaskIoU, 0.95);  // The upper of the middle two.
  EXPECT_DOUBLE_EQ(figures.worstMaskIoU, 0.80);
  EXPECT_EQ(figures.worstMaskFrame, 2);
  EXPECT_EQ(figures.ghostFrames, 2);
  EXPECT_EQ(figures.colourFrames, 4);
  EXPECT_EQ(figures.onlyColourFrames, 1);
}

}  // namespace
}  // namespace vxa::simulator
