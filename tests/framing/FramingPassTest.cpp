/*
 * Drives RunFramingPass with a fake engine and a host-owned metadata record, checking both what
 * reaches the engine and what comes back in the record. The fixture fills the record with a byte
 * pattern and one repeated face; a test then sets the count, runs the pass and compares the record
 * with a copy taken just before. The engine gets inclusive pixel rectangles, which are then mapped
 * into the crop it reports, as fractions of the frame scaled by 2^31. The pass returns 1 for
 * another format or a missing engine, and 0 when it ran or had no metadata.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "framing/FramingPass.h"

namespace vxa {
namespace {

// Records its arguments and touches no pixels, so the fixture can pass buffers of four bytes.
class FakeFramingEngine final : public FramingEngine {
 public:
  void Reserved0() override {}
  int32_t Start(uint32_t, uint32_t) override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Process(PixelRect* crop, void* src, void* dst, uint32_t faceCount,
                  PixelRect* faces) override {
    ++calls;
    seenSrc = src;
    seenDst = dst;
    seenFaceCount = faceCount;
    // Copies the full array whatever faceCount says, so that tests can inspect the unused entries,
    // and does so before editFaces changes them.
    std::memcpy(received.data(), faces, sizeof(received));
    *crop = cropToReport;
    if (editFaces) editFaces(faces);
    return 0;
  }

  // Edges are inclusive: 479 - 160 + 1 = 320 columns and 359 - 120 + 1 = 240 rows, half the frame
  // each way, so offsets into the crop double when mapped.
  PixelRect cropToReport = {160, 120, 479, 359};
  std::function<void(PixelRect* faces)> editFaces;

  int calls = 0;
  void* seenSrc = nullptr;
  void* seenDst = nullptr;
  uint32_t seenFaceCount = 0;
  std::array<PixelRect, kVxaMaxFaces> received = {};
};

// A host that leaves room for five more entries after its record.
struct HostRecord {
  FrameMetadata meta;
  FaceRect extra[5];
};
static_assert(offsetof(HostRecord, extra) == sizeof(FrameMetadata), "extra entries follow");

constexpr size_t kHostEntries = kVxaMaxFaces + 5;

const FaceRect& EntryAt(const HostRecord& record, size_t index) {
  return index < kVxaMaxFaces ? record.meta.faces[index] : record.extra[index - kVxaMaxFaces];
}
FaceRect& EntryAt(HostRecord& record, size_t index) {
  return index < kVxaMaxFaces ? record.meta.faces[index] : record.extra[index - kVxaMaxFaces];
}

// One half, one quarter, three quarters and five eighths of a 640 x 480 frame.
constexpr FaceRect kFace = {1 << 30, 1 << 29, 3 << 29, 5 << 28, 0};
// Right and bottom are inclusive and so lose one: three quarters of 640 is 480, giving 479, and
// five eighths of 480 is 300, giving 299.
constexpr PixelRect kFacePixels = {320, 120, 479, 299};
// kFace mapped into the fake's default crop.
constexpr FaceRect kFaceInCrop = {1 << 30, 0, 2140772761, 1601664887, 0};

// Leaves reserved out: the pass has to keep the host's value there, while the expected constants
// hold 0.
bool SameEdges(const FaceRect& a, const FaceRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class FramingPassTest : public ::testing::Test {
 protected:
  FramingPassTest() {
    format_.width = 640;
    format_.height = 480;
    format_.fourcc = kVxaFourccNv12;
    // Every byte distinct enough that a stray write shows.
    auto* bytes = reinterpret_cast<uint8_t*>(&record_);
    for (size_t i = 0; i < sizeof(record_); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    for (size_t i = 0; i < kHostEntries; ++i) {
      FaceRect& entry = EntryAt(record_, i);
      // Keeps the patterned value, which ExpectOnlyEdgesRewritten compares later.
      const int32_t reserved = entry.reserved;
      entry = kFace;
      entry.reserved = reserved;
    }
  }

  int32_t Run(FrameMetadata* meta) {
    return RunFramingPass(framingEngine_, format_, src_, dst_, meta);
  }

  // Only the edges of the first |rewritten| entries and, for a larger count,
  // faceCount may differ from |before|.
  void ExpectOnlyEdgesRewritten(const HostRecord& before, uint32_t rewritten) {
    EXPECT_EQ(
        0, std::memcmp(record_.meta.hostData, before.meta.hostData, sizeof(before.meta.hostData)));
    // Covers the extra entries as well, which a loop running to an unlimited count of 15 would
    // overwrite.
    for (uint32_t i = 0; i < kHostEntries; ++i) {
      const FaceRect& entry = EntryAt(record_, i);
      EXPECT_EQ(entry.reserved, EntryAt(before, i).reserved) << "entry " << i;
      if (i >= rewritten) {
        EXPECT_EQ(0, std::memcmp(&entry, &EntryAt(before, i), sizeof(FaceRect))) << "entry " << i;
      }
    }
  }

  FakeFramingEngine engine_;
  // Handed to the pass in place of &engine_, so that a test can set it to null.
  FramingEngine* framingEngine_ = &engine_;
  FrameFormat format_;
  HostRecord record_{};
  char srcBuffer_[4] = {};
  char dstBuffer_[4] = {};
  void* src_ = srcBuffer_;
  void* dst_ = dstBuffer_;
};

TEST_F(FramingPassTest, OtherFormatsAreLeftAlone) {
  record_.meta.faceCount = 15;
  const HostRecord before = record_;
  for (uint32_t fourcc : {kVxaFourccYuy2, 0u}) {
    format_.fourcc = fourcc;
    EXPECT_EQ(Run(&record_.meta), 1);
    // Still 1 without metadata, so the format is judged first: the same null pointer with NV12
    // gives 0.
    EXPECT_EQ(Run(nullptr), 1);
  }
  EXPECT_EQ(engine_.calls, 0);
  EXPECT_EQ(0, std::memcmp(&record_, &before, sizeof(record_)));
}

TEST_F(FramingPassTest, MissingEngineLeavesMetadataAlone) {
  framingEngine_ = nullptr;
  record_.meta.faceCount = 15;
  const HostRecord before = record_;
  EXPECT_EQ(Run(&record_.meta), 1);
  // The count has to stay at 15 too; it is limited to ten only when the pass runs.
  EXPECT_EQ(0, std::memcmp(&record_, &before, sizeof(record_)));
}

TEST_F(FramingPassTest, NullMetadataSkipsTheEngine) {
  EXPECT_EQ(Run(nullptr), 0);
  EXPECT_EQ(engine_.calls, 0);
}

struct CountCase {
  uint32_t faceCount;
  uint32_t used;
};

class FramingPassCountTest : public FramingPassTest,
                             public ::testing::WithParamInterface<CountCase> {};

TEST_P(FramingPassCountTest, MapsAtMostTenFaces) {
  const CountCase c = GetParam();
  record_.meta.faceCount = c.faceCount;
  const HostRecord before = record_;

  EXPECT_EQ(Run(&record_.meta), 0);

  ASSERT_EQ(engine_.calls, 1);
  EXPECT_EQ(engine_.seenSrc, src_);
  EXPECT_EQ(engine_.seenDst, dst_);
  EXPECT_EQ(engine_.seenFaceCount, c.used);
  EXPECT_EQ(record_.meta.faceCount, c.faceCount > 10 ? 10u : c.faceCount);
  for (uint32_t i = 0; i < kVxaMaxFaces; ++i) {
    const PixelRect expected = i < c.used ? kFacePixels : PixelRect{0, 0, 0, 0};
    EXPECT_TRUE(SameRect(engine_.received[i], expected)) << "engine entry " << i;
  }
  // The right edge, for example, is (479 - 160) * 2 = 638 of 640 columns, which is 2140772761 once
  // scaled by 2^31 and truncated.
  for (uint32_t i = 0; i < c.used; ++i) {
    EXPECT_TRUE(SameEdges(EntryAt(record_, i), kFaceInCrop)) << "entry " << i;
  }
  ExpectOnlyEdgesRewritten(before, c.used);
}

// The last two counts are negative when read as signed 32-bit values and would slip under a limit
// of ten, so the comparison has to be unsigned.
INSTANTIATE_TEST_SUITE_P(Counts, FramingPassCountTest,
                         ::testing::Values(CountCase{0, 0}, CountCase{3, 3}, CountCase{10, 10},
                                           CountCase{15, 10}, CountCase{0x80000000u, 10},
                                           CountCase{0xFFFFFFFFu, 10}));

// The local entries live on the stack; a full frame before a sparse one makes
// leftovers visible if they were not cleared.
TEST_F(FramingPassTest, EntriesPastTheCountAreZeroAfterAFullerFrame) {
  record_.meta.faceCount = 10;
  Run(&record_.meta);
  record_.meta.faceCount = 1;
  Run(&record_.meta);
  for (uint32_t i = 1; i < kVxaMaxFaces; ++i) {
    EXPECT_TRUE(SameRect(engine_.received[i], PixelRect{0, 0, 0, 0})) << "engine entry " << i;
  }
}

TEST_F(FramingPassTest, MapsBackTheFacesAsTheEngineLeftThem) {
  record_.meta.faceCount = 2;
  // Runs after the fake has recorded its input. Entry 0 must follow this edit rather than the
  // host's face, while entry 1 keeps the usual result.
  engine_.editFaces = [](PixelRect* faces) { faces[0] = {160, 120, 319, 239}; };
  EXPECT_EQ(Run(&record_.meta), 0);
  // right T(159 * 2 / 640 * 2^31), bottom T(119 * 2 / 480 * 2^31).
  EXPECT_TRUE(SameEdges(EntryAt(record_, 0), FaceRect{0, 0, 1067030937, 1064793975, 0}));
  EXPECT_TRUE(SameEdges(EntryAt(record_, 1), kFaceInCrop));
}

TEST_F(FramingPassTest, ZeroWidthCropSaturatesOnlyThatAxis) {
  record_.meta.faceCount = 1;
  const HostRecord before = record_;
  // 399 - 400 + 1 leaves no columns, while the rows match the default crop, so top and bottom keep
  // their usual values.
  engine_.cropToReport = {400, 120, 399, 359};
  EXPECT_EQ(Run(&record_.meta), 0);
  // The face's left edge lies left of the crop, its right edge right of it.
  EXPECT_TRUE(SameEdges(EntryAt(record_, 0),
                        FaceRect{INT32_MIN, kFaceInCrop.top, INT32_MAX, kFaceInCrop.bottom, 0}));
  ExpectOnlyEdgesRewritten(before, 1);
}

}  // namespace
}  // namespace vxa
