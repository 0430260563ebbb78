// Which pixels an output in colour mode kept, how they match the drawn
// figures, and ghosts, on frames small enough to write by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "tools/host_simulator/MaskTruth.h"

namespace vxa::simulator {
namespace {

constexpr uint32_t kColour = 0x008C8C;
constexpr Rgb kColourRgb = {0x00, 0x8C, 0x8C};
constexpr Rgb kBrick = {120, 60, 50};
constexpr Rgb kShirt = {40, 70, 140};

// Four columns of 2x2 pixels, so every column has chroma of its own in
// both formats.
constexpr int kColumns = 4;
constexpr int kWidth = 2 * kColumns;
constexpr int kHeight = 2;

struct MaskCase {
  const char* what;
  Rgb input[kColumns];
  double inputShare[kColumns];  // What the output blends of the input; the rest is the colour.
  bool figure[kColumns];
  double iou;
  double keptShare;
};

uint8_t Blend(uint8_t in, uint8_t colour, double share) {
  return static_cast<uint8_t>(std::lround(in * share + colour * (1 - share)));
}

TEST(MaskTruthTest, KeptPixelsAgainstTheInputAndTheFigures) {
  const Rgb b = kBrick;
  const Rgb s = kShirt;
  const MaskCase cases[] = {
      {"kept exactly the figure", {s, s, b, b}, {1, 1, 0, 0}, {true, true, false, false}, 1.0, 0.5},
      {"a soft edge counts where more than half is kept",
       {s, s, b, b},
       {1, 0.6, 0.4, 0},
       {true, true, false, false},
       1.0,
       0.5},
      {"a halo of wall kept",
       {s, s, b, b},
       {1, 1, 1, 0},
       {true, true, false, false},
       2.0 / 3,
       0.75},
      {"half the figure replaced",
       {s, s, b, b},
       {1, 0, 0, 0},
       {true, true, false, false},
       0.5,
       0.25},
      {"the figure replaced", {s, s, b, b}, {0, 0, 0, 0}, {true, true, false, false}, 0.0, 0.0},
      {"everything kept", {s, b, b, b}, {1, 1, 1, 1}, {true, false, false, false}, 0.25, 1.0},
      {"no figure and nothing kept",
       {b, b, b, b},
       {0, 0, 0, 0},
       {false, false, false, false},
       1.0,
       0.0},
      {"wall in the colour itself counts for neither",
       {s, s, kColourRgb, b},
       {1, 1, 1, 0},
       {true, true, false, false},
       1.0,
       2.0 / 3},
  };
  for (const PixelFormat format : {PixelFormat::kNv12, PixelFormat::kYuy2}) {
    for (const MaskCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (format == PixelFormat::kNv12 ? " (NV12)" : " (YUY2)"));
      RgbImage input(kWidth, kHeight);
      RgbImage output(kWidth, kHeight);
      std::vector<uint8_t> figures(static_cast<size_t>(kWidth) * kHeight);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const int column = x / 2;
          const Rgb in = c.input[column];
          const double share = c.inputShare[column];
          input.Set(x, y, in);
          output.Set(x, y,
                     {Blend(in.r, kColourRgb.r, share), Blend(in.g, kColourRgb.g, share),
                      Blend(in.b, kColourRgb.b, share)});
          figures[y * kWidth + x] = c.figure[column] ? 1 : 0;
        }
      }
      std::vector<uint8_t> inFrame;
      std::vector<uint8_t> outFrame;
      RgbToFrame(input, format, &inFrame);
      RgbToFrame(output, format, &outFrame);
      std::vector<uint8_t> fates;
      ClassifyPixels(inFrame.data(), outFrame.data(), format, kWidth, kHeight,
                     FrameColour(kColour, format), &fates);
      EXPECT_NEAR(MaskIoU(fates, figures), c.iou, 1e-9);
      EXPECT_NEAR(KeptShare(fates), c.keptShare, 1e-9);
    }
  }
}

// A figure on the left half of a row of forty pixels for two frames; then
// it is gone. The output keeps |kept| pixels from the left.
struct GhostFrame {
  bool figureThere;
  int kept;
  bool ghost;
};

TEST(MaskTruthTest, AGhostIsTheLeftPlaceStillKeptAfterTheGrace) {
  constexpr int kPixels = 40;
  constexpr int kFigurePixels = 20;
  static_assert(kGhostGraceFrames == 2, "the frames below give the place two frames");
  const GhostFrame frames[] = {
      {true, 20, false},  {true, 20, false},  // Last seen on frame 1.
      {false, 20, false}, {false, 20, false}, {false, 20, true},
      {false, 1, false},  // A twentieth of the place: the edge of a figure beside it.
      {false, 2, true},   {false, 0, false},  {true, 20, false},  // Back in its place.
  };
  GhostWatch watch;
  for (int frame = 0; frame < static_cast<int>(std::size(frames)); ++frame) {
    const GhostFrame& f = frames[frame];
    std::vector<uint8_t> figures(kPixels, 0);
    std::vector<uint8_t> fates(kPixels, kReplaced);
    for (int i = 0; i < kFigurePixels; ++i) figures[i] = f.figureThere ? 1 : 0;
    for (int i = 0; i < f.kept; ++i) fates[i] = kKept;
    EXPECT_EQ(watch.Update(frame, figures, &fates), f.ghost) << "frame " << frame;
  }
}

TEST(MaskTruthTest, FramesWithoutAMaskStillCountTowardsTheGrace) {
  GhostWatch watch;
  const std::vector<uint8_t> there = {1, 1, 0, 0};
  const std::vector<uint8_t> gone = {0, 0, 0, 0};
  const std::vector<uint8_t> keptLeft = {kKept, kKept, kReplaced, kReplaced};
  EXPECT_FALSE(watch.Update(0, there, nullptr));
  EXPECT_FALSE(watch.Update(1, gone, nullptr));  // Framing ran: nothing to judge.
  EXPECT_FALSE(watch.Update(2, gone, nullptr));
  EXPECT_TRUE(watch.Update(3, gone, &keptLeft));
}

}  // namespace
}  // namespace vxa::simulator
