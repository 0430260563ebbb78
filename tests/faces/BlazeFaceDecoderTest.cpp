// The face models' outputs decoded: where each anchor sits, a face placed
// from hand-made raw outputs, and overlapping detections merged.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/faces/BlazeFaceAnchors.h"
#include "toolkit/faces/BlazeFaceDecoder.h"

namespace vxa::faces {
namespace {

TEST(BlazeFaceAnchorsTest, TwoGridsRowByRowAnchorsOfACellTogether) {
  struct Case {
    size_t index;
    float x, y;
  };
  const Case cases[] = {
      {0, 0.5f / 16, 0.5f / 16},     {1, 0.5f / 16, 0.5f / 16},   // A cell's two anchors.
      {2, 1.5f / 16, 0.5f / 16},     {32, 0.5f / 16, 1.5f / 16},  // Next cell, next row.
      {511, 15.5f / 16, 15.5f / 16},                              // Last of the 16x16 grid.
      {512, 0.5f / 8, 0.5f / 8},     {517, 0.5f / 8, 0.5f / 8},   // A cell's six anchors.
      {518, 1.5f / 8, 0.5f / 8},     {512 + 48, 0.5f / 8, 1.5f / 8}, {895, 7.5f / 8, 7.5f / 8},
  };
  EXPECT_EQ(kBlazeFaceAnchorCount, 896u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const AnchorCentre centre = BlazeFaceAnchor(c.index);
    EXPECT_FLOAT_EQ(centre.x, c.x);
    EXPECT_FLOAT_EQ(centre.y, c.y);
  }
}

// Raw outputs of a model that sees nothing, and anchors made to fire.
class RawOutputs {
 public:
  RawOutputs() {
    for (int grid = 0; grid < 2; ++grid) {
      scores_[grid].assign(kBlazeFaceAnchorsInGrid[grid], -20.0f);
      boxes_[grid].assign(kBlazeFaceAnchorsInGrid[grid] * kBlazeFaceBoxValues, 0.0f);
    }
  }
  // Anchor |index| (over both grids) with a raw score and box values in the
  // model's pixels: centre offset, size; keypoints at offsets (k, -k).
  void Fire(size_t index, float raw, float dx, float dy, float width, float height) {
    const int grid = index < kBlazeFaceAnchorsInGrid[0] ? 0 : 1;
    const size_t anchor = grid == 0 ? index : index - kBlazeFaceAnchorsInGrid[0];
    scores_[grid][anchor] = raw;
    float* box = &boxes_[grid][anchor * kBlazeFaceBoxValues];
    box[0] = dx;
    box[1] = dy;
    box[2] = width;
    box[3] = height;
    for (int k = 0; k < kBlazeFaceKeypoints; ++k) {
      box[4 + 2 * k] = static_cast<float>(k);
      box[5 + 2 * k] = -static_cast<float>(k);
    }
  }
  [[nodiscard]] BlazeFaceOutputs View() const {
    return {{scores_[0].data(), scores_[1].data()}, {boxes_[0].data(), boxes_[1].data()}};
  }

 private:
  std::vector<float> scores_[2];
  std::vector<float> boxes_[2];
};

float Sigmoid(float raw) { return 1.0f / (1.0f + std::exp(-raw)); }

TEST(BlazeFaceDecoderTest, PlacesAFaceAroundItsAnchor) {
  RawOutputs raw;
  // 8x8 grid, cell (2, 3): centre (2.5/8, 3.5/8) of a 128 input.
  const size_t index = 512 + (3 * 8 + 2) * 6 + 4;
  raw.Fire(index, 2.0f, 12.8f, -6.4f, 32.0f, 38.4f);
  BlazeFaceDecoder decoder;
  std::vector<FaceDetection> faces;
  decoder.Decode(raw.View(), 128, 0.5f, &faces);
  ASSERT_EQ(faces.size(), 1u);
  const FaceDetection& face = faces[0];
  EXPECT_NEAR(face.centreX, 2.5f / 8 + 0.1f, 1e-6);
  EXPECT_NEAR(face.centreY, 3.5f / 8 - 0.05f, 1e-6);
  EXPECT_NEAR(face.width, 0.25f, 1e-6);
  EXPECT_NEAR(face.height, 0.3f, 1e-6);
  EXPECT_NEAR(face.score, Sigmoid(2.0f), 1e-6);
  for (int k = 0; k < kBlazeFaceKeypoints; ++k) {
    EXPECT_NEAR(face.keypoints[k].x, 2.5f / 8 + k / 128.0f, 1e-6) << k;
    EXPECT_NEAR(face.keypoints[k].y, 3.5f / 8 - k / 128.0f, 1e-6) << k;
  }

  // The same raw outputs of the 256 model: offsets are in its pixels.
  decoder.Decode(raw.View(), 256, 0.5f, &faces);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NEAR(faces[0].width, 0.125f, 1e-6);
}

TEST(BlazeFaceDecoderTest, ScoresBelowTheThresholdAreNoFace) {
  RawOutputs raw;
  raw.Fire(100, 0.5f, 0, 0, 20, 20);  // sigmoid 0.62
  BlazeFaceDecoder decoder;
  std::vector<FaceDetection> faces;
  decoder.Decode(raw.View(), 128, 0.7f, &faces);
  EXPECT_TRUE(faces.empty());
  decoder.Decode(raw.View(), 128, 0.6f, &faces);
  EXPECT_EQ(faces.size(), 1u);
}

TEST(BlazeFaceDecoderTest, MergesOverlappingDetectionsWeightedByScore) {
  RawOutputs raw;
  // Two anchors of one 16x16 cell on one face, shifted by 4 pixels; a third
  // face far away, and an anchor whose box does not overlap enough.
  raw.Fire(2 * 16 * 5 + 10, 3.0f, 0, 0, 30, 30);  // cell (5, 5), strongest
  raw.Fire(2 * 16 * 5 + 11, 1.0f, 4, 0, 30, 30);
  raw.Fire(2 * 16 * 12 + 24, 2.0f, 0, 0, 30, 30);  // cell (12, 12)
  raw.Fire(2 * 16 * 5 + 12, 2.5f, 20, 0, 10, 10);  // cell (6, 5): a small box beside
  BlazeFaceDecoder decoder;
  std::vector<FaceDetection> faces;
  decoder.Decode(raw.View(), 128, 0.5f, &faces);
  ASSERT_EQ(faces.size(), 3u);
  // Best first, each keeping its best score.
  EXPECT_NEAR(faces[0].score, Sigmoid(3.0f), 1e-6);
  EXPECT_NEAR(faces[1].score, Sigmoid(2.5f), 1e-6);
  EXPECT_NEAR(faces[2].score, Sigmoid(2.0f), 1e-6);
  // The merged face's centre lies between the two, nearer the stronger.
  const float strong = Sigmoid(3.0f), weak = Sigmoid(1.0f);
  const float expectedX = 5.5f / 16 + (4.0f / 128) * weak / (strong + weak);
  EXPECT_NEAR(faces[0].centreX, expectedX, 1e-6);
  EXPECT_NEAR(faces[0].width, 30.0f / 128, 1e-6);
}

}  // namespace
}  // namespace vxa::faces
