// The framing pass as a host sees it: face metadata in, the framing engine's
// crop applied to it on the way out.
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/SolutionTest.h"

namespace vxa::testing {
namespace {

using ::testing::ElementsAre;

// A host that leaves room for five more entries after its record.
struct HostRecord {
  FrameMetadata meta;
  // A count of 15 spans the ten faces of the record plus these five, so a mapping loop that
  // followed the count would land here, where the test can see it.
  FaceRect extra[5];
};

// Coordinates are fractions of the frame scaled by 2^31: 0.5, 0.25, 0.75 and 0.625. At 640x480 the
// engine gets 320, 120, 479 and 299, because right and bottom name the last pixel inside.
constexpr FaceRect kFace = {1 << 30, 1 << 29, 3 << 29, 5 << 28, 77};

class FramingThroughLibraryTest : public SolutionTest {
 protected:
  void SetUp() override {
    SolutionTest::SetUp();
    WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
    solution_ = library_.MakeSolution();
    ASSERT_TRUE(solution_);
    EngineJournal::SetFramingBehaviour({{160, 120, 479, 359}, nullptr});
    for (size_t i = 0; i < sizeof(record_); ++i) {
      reinterpret_cast<uint8_t*>(&record_)[i] = static_cast<uint8_t>(i * 13 + 5);
    }
  }
  void TearDown() override {
    solution_.reset();
    SolutionTest::TearDown();
  }
  // The framing engine's Process calls since the last Reset.
  std::vector<EngineCall> FramingProcessCalls() {
    std::vector<EngineCall> calls;
    for (const EngineCall& call : EngineJournal::Calls()) {
      if (call.engine == "Orvex" && call.operation == "Process") calls.push_back(call);
    }
    return calls;
  }

  SolutionLibrary library_{{"framing", EngineVariant::kFull, EngineVariant::kFull}};
  tools::UniqueSolution solution_;
  HostRecord record_{};
};

TEST_F(FramingThroughLibraryTest, MapsTheFacesIntoTheEnginesCrop) {
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  const HostRecord before = record_;
  record_.meta.faceCount = 2;
  record_.meta.faces[0] = kFace;
  record_.meta.faces[1] = kFace;
  char src = 0;
  char dst = 0;
  // Drops the create and Start records. The crop is set again afterwards, so the numbers below do
  // not depend on what Reset keeps.
  EngineJournal::Reset();
  EngineJournal::SetFramingBehaviour({{160, 120, 479, 359}, nullptr});
  EXPECT_EQ(solution_->Process(&src, &dst, &record_.meta), 0);

  std::vector<EngineCall> calls = FramingProcessCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arguments[2], 2u);
  PixelRect faces[10];
  std::memcpy(faces, calls[0].data.data(), sizeof(faces));
  EXPECT_EQ(faces[0].left, 320);
  EXPECT_EQ(faces[0].top, 120);
  EXPECT_EQ(faces[0].right, 479);
  EXPECT_EQ(faces[0].bottom, 299);
  EXPECT_EQ(faces[2].right, 0);  // Entries past the count are zero.

  // The crop is 320 by 240 pixels, edges included. Left is (320 - 160) / 320 = 0.5, right (479 -
  // 160) / 320 and bottom (299 - 120) / 240. Results are cut, not rounded: 2140772761.6 becomes
  // 2140772761.
  for (int i = 0; i < 2; ++i) {
    const FaceRect& face = record_.meta.faces[i];
    EXPECT_EQ(face.left, 1 << 30);
    EXPECT_EQ(face.top, 0);
    EXPECT_EQ(face.right, 2140772761);   // T(0.996875 * 2^31)
    EXPECT_EQ(face.bottom, 1601664887);  // T(179 / 240 * 2^31)
    EXPECT_EQ(face.reserved, 77);
  }
  EXPECT_EQ(std::memcmp(record_.meta.hostData, before.meta.hostData, 80), 0);
}

TEST_F(FramingThroughLibraryTest, LeavesOtherFormatsAndMissingMetadataAlone) {
  record_.meta.faceCount = 1;
  record_.meta.faces[0] = kFace;
  const HostRecord before = record_;

  solution_->SetFormat(640, 480, 1280, kVxaFourccYuy2);
  EngineJournal::Reset();
  EXPECT_EQ(solution_->Process(nullptr, nullptr, &record_.meta), 0);
  EXPECT_TRUE(FramingProcessCalls().empty());
  EXPECT_EQ(std::memcmp(&record_, &before, sizeof(record_)), 0);

  // With a format that does reach the framing engine, only the null metadata can now keep it from
  // being called.
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  EXPECT_EQ(solution_->Process(nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(FramingProcessCalls().empty());
}

TEST_F(FramingThroughLibraryTest, UsesAtMostTenFacesAndLowersALargerCount) {
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  struct Case {
    uint32_t count;
    uint32_t used;
  };
  // The last two counts are negative when read as signed, so a signed comparison with 10 would let
  // them through.
  const Case cases[] = {{0, 0}, {3, 3}, {10, 10}, {15, 10}, {0x80000000u, 10}, {0xFFFFFFFFu, 10}};
  for (const Case& c : cases) {
    // The previous case left mapped values behind, which would otherwise be mapped a second time.
    for (FaceRect& face : record_.meta.faces) face = kFace;
    for (FaceRect& face : record_.extra) face = kFace;
    record_.meta.faceCount = c.count;
    EngineJournal::Reset();
    EngineJournal::SetFramingBehaviour({{160, 120, 479, 359}, nullptr});
    solution_->Process(nullptr, nullptr, &record_.meta);

    std::vector<EngineCall> calls = FramingProcessCalls();
    ASSERT_EQ(calls.size(), 1u) << c.count;  // Called with no faces, too.
    EXPECT_EQ(calls[0].arguments[2], c.used) << c.count;
    EXPECT_EQ(record_.meta.faceCount, c.count > 10 ? 10u : c.count);
    for (uint32_t i = 0; i < 10; ++i) {
      // A used face has its top at row 120, the crop's first row, hence 0; an unused one keeps its
      // input value.
      EXPECT_EQ(record_.meta.faces[i].top, i < c.used ? 0 : kFace.top) << c.count << " " << i;
    }
    for (const FaceRect& face : record_.extra) EXPECT_EQ(face.top, kFace.top) << c.count;
  }
}

TEST_F(FramingThroughLibraryTest, MapsBackTheFacesAsTheEngineLeftThem) {
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  record_.meta.faceCount = 1;
  record_.meta.faces[0] = kFace;
  // The crop is the whole frame, so mapping back only divides by 640 and 480. The callback
  // replaces a face whose left was 320; a left of 0 afterwards shows that the rectangles are read
  // after the engine returns.
  EngineJournal::SetFramingBehaviour({{0, 0, 639, 479}, [](uint32_t, PixelRect* faces) {
                                        faces[0] = {0, 240, 319, 479};
                                      }});
  solution_->Process(nullptr, nullptr, &record_.meta);
  EXPECT_EQ(record_.meta.faces[0].left, 0);
  EXPECT_EQ(record_.meta.faces[0].top, 1 << 30);
  EXPECT_EQ(record_.meta.faces[0].right, 1070386380);   // T(319 / 640 * 2^31)
  EXPECT_EQ(record_.meta.faces[0].bottom, 2143009723);  // T(479 / 480 * 2^31)
}

}  // namespace
}  // namespace vxa::testing
