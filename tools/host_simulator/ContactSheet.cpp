/*
 * Lays sampled frames out on one sheet, two input and output pairs to a row. The constructor fixes
 * the thumbnail size and allocates the whole sheet for a given number of slots; each Add then
 * draws one slot straight onto it. A slot's place follows from its number alone, counted from 0,
 * so slots may be filled in any order and an unfilled one stays plain background.
 */
#include "tools/host_simulator/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "toolkit/pictures/Drawing.h"
#include "toolkit/pictures/FaceQ31.h"
#include "toolkit/pictures/TextLabel.h"

namespace vxa::simulator {
namespace {

constexpr int kPairsPerRow = 2;
constexpr int kGap = 10;
// Must not be smaller than kBorder, or the coloured frame around the output would paint over the
// input's right edge.
constexpr int kPairGap = 4;
constexpr int kBorder = 3;
constexpr int kLabelScale = 2;
constexpr Rgb kSheetColour = {32, 32, 36};
constexpr Rgb kFaceBoxColour = {0, 255, 64};
constexpr Rgb kLabelColour = {220, 220, 220};

// Each row of pictures has a line of text above it.
int RowHeight(int thumbHeight) { return LabelHeight(kLabelScale) + thumbHeight + kGap; }

Rgb EngineColour(Engine engine) {
  switch (engine) {
    case Engine::kFraming:
      return {255, 210, 0};
    case Engine::kBackground:
      return {230, 60, 200};
    case Engine::kNone:
      break;
  }
  return {128, 128, 128};
}

}  // namespace

// A 1280 by 720 frame gets thumbnails of 320 by 180; one narrower than 320 keeps its own size.
// |frameWidth| is divided by and must not be 0.
ContactSheet::ContactSheet(int frameWidth, int frameHeight, int slots)
    : thumbWidth_(std::min(frameWidth, 320)),
      thumbHeight_(std::max(1, frameHeight * std::min(frameWidth, 320) / frameWidth)) {
  // Rounds up: five slots take (5 + 1) / 2 = 3 rows.
  const int rows = (slots + kPairsPerRow - 1) / kPairsPerRow;
  const int pairWidth = 2 * thumbWidth_ + kPairGap;
  sheet_ =
      RgbImage(kGap + kPairsPerRow * (pairWidth + kGap), kGap + rows * RowHeight(thumbHeight_));
  FillRect(&sheet_, {0, 0, sheet_.width, sheet_.height}, kSheetColour);
}

void ContactSheet::PlaceThumbnail(const RgbImage& frame, const std::vector<FaceRect>& faces, int x,
                                  int y) {
  RgbImage thumb = Scaled(frame, thumbWidth_, thumbHeight_);
  for (const FaceRect& face : faces) {
    const FaceEdges edges = EdgesInPixels(face, thumbWidth_, thumbHeight_);
    // Floor and ceil round the edges outward, so the outline does not cut into the face.
    DrawOutline(&thumb,
                {static_cast<int>(std::floor(edges.left)), static_cast<int>(std::floor(edges.top)),
                 static_cast<int>(std::ceil(edges.right)) + 1,
                 static_cast<int>(std::ceil(edges.bottom)) + 1},
                2, kFaceBoxColour);
  }
  Blit(&sheet_, thumb, x, y);
}

void ContactSheet::Add(int slot, const RgbImage& input, const std::vector<FaceRect>& facesIn,
                       const RgbImage& output, const std::vector<FaceRect>& facesOut, Engine engine,
                       const std::string& label) {
  const int pairWidth = 2 * thumbWidth_ + kPairGap;
  const int x = kGap + (slot % kPairsPerRow) * (pairWidth + kGap);
  const int labelY = kGap + (slot / kPairsPerRow) * RowHeight(thumbHeight_);
  DrawLabel(&sheet_, x, labelY, label, kLabelScale, kLabelColour);
  const int y = labelY + LabelHeight(kLabelScale);
  PlaceThumbnail(input, facesIn, x, y);
  const int outputX = x + thumbWidth_ + kPairGap;
  // A filled rectangle, not an outline: the output picture drawn next covers its middle and leaves
  // the border showing, so the order matters.
  FillRect(
      &sheet_,
      {outputX - kBorder, y - kBorder, outputX + thumbWidth_ + kBorder, y + thumbHeight_ + kBorder},
      EngineColour(engine));
  PlaceThumbnail(output, facesOut, outputX, y);
}

}  // namespace vxa::simulator
