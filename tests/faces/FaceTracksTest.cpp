// The tracks' rules for a new face and a lost one: a face counts once seen
// on enough frames, or at once when the detector was sure of it; a lost
// face is held as long as the settings say, and a face never confirmed goes
// the moment it is not seen.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/faces/FaceTracks.h"

namespace vxa::faces {
namespace {

constexpr FaceBox kFace{100, 80, 60, 60};

struct TracksCase {
  const char* name;
  TrackSettings settings;
  // Per frame: whether the face is detected, and whether the detector is
  // sure of it.
  std::vector<bool> seen;
  std::vector<bool> sure;
  std::vector<size_t> expectedFaces;  // Faces handed on, per frame.
};

class FaceTracksCases : public ::testing::TestWithParam<TracksCase> {};

TEST_P(FaceTracksCases, HandsOnTheFacesTheRulesConfirm) {
  const TracksCase& c = GetParam();
  FaceTracks tracks;
  std::vector<FaceBox> faces;
  for (size_t frame = 0; frame < c.seen.size(); ++frame) {
    SCOPED_TRACE(frame);
    std::vector<FaceBox> detections;
    std::vector<bool> sure;
    if (c.seen[frame]) {
      detections.push_back(kFace);
      sure.push_back(c.sure[frame]);
    }
    tracks.Step(&detections, c.settings, &faces, &sure);
    EXPECT_EQ(faces.size(), c.expectedFaces[frame]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FaceTracksCases,
    ::testing::Values(
        TracksCase{"SeenTwiceCounts", {2, 0, 0.5}, {true, true}, {false, false}, {0, 1}},
        TracksCase{"SureCountsAtOnce", {2, 0, 0.5}, {true, true}, {true, false}, {1, 1}},
        TracksCase{"SureOnTheSecondLookToo", {3, 0, 0.5}, {true, true}, {false, true}, {0, 1}},
        TracksCase{"UnconfirmedGoesWhenNotSeen",
                   {2, 5, 0.5},
                   {true, false, true},
                   {false, false, false},
                   {0, 0, 0}},
        TracksCase{"NoHoldDropsAtOnce", {2, 0, 0.5}, {true, false}, {true, false}, {1, 0}},
        TracksCase{"HeldForItsFrames",
                   {2, 2, 0.5},
                   {true, false, false, false},
                   {true, false, false, false},
                   {1, 1, 1, 0}}),
    [](const ::testing::TestParamInfo<TracksCase>& tried) { return tried.param.name; });

TEST(FaceTracksTest, WithoutSureFlagsEveryDetectionWaitsForItsSecond) {
  FaceTracks tracks;
  const TrackSettings settings{2, 0, 0.5};
  std::vector<FaceBox> faces;
  const std::vector<FaceBox> detections{kFace};
  tracks.Step(&detections, settings, &faces);
  EXPECT_TRUE(faces.empty());
  EXPECT_TRUE(tracks.AwaitsConfirmation());
  tracks.Step(&detections, settings, &faces);
  EXPECT_EQ(faces.size(), 1u);
}

}  // namespace
}  // namespace vxa::faces
