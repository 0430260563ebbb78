// The framing sample through its library's entry points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "VXASolution.h"
#include "engines/FramingEngine.h"
#include "tests/samples/SampleLibrary.h"

namespace vxa::testing {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 180;
// An NV12 frame: 320 * 180 = 57600 luma bytes, then half as many bytes of interleaved chroma,
// 86400 in all.
constexpr size_t kFrameBytes = kWidth * kHeight * 3 / 2;

class FramingSample : public ::testing::Test {
 protected:
  FramingSample()
      : library_(VXA_SAMPLE_ORVEX), engine_(library_, "qelOrvex_initialize", "qelOrvex_destroy") {}

  // Runs one frame and returns the crop; faces are copied since the engine
  // may update them.
  PixelRect Run(std::vector<PixelRect> faces, void* src, void* dst) {
    // Slots past the given faces stay zero, so the engine gets a full array of kVxaMaxFaces
    // entries whatever the count says.
    PixelRect slots[kVxaMaxFaces] = {};
    for (size_t i = 0; i < faces.size() && i < kVxaMaxFaces; ++i) slots[i] = faces[i];
    // The negative start value exposes a Process that never writes the crop: ExpectFramedWell
    // rejects a left or top edge below 0.
    PixelRect crop{-7, -7, -7, -7};
    engine_->Process(&crop, src, dst, static_cast<uint32_t>(faces.size()), slots);
    return crop;
  }
  PixelRect Run(std::vector<PixelRect> faces) {
    return Run(std::move(faces), src_.data(), dst_.data());
  }

  // Declared before engine_, so it is built first and destroyed last: engine_'s destructor calls a
  // function that lives in this library.
  SampleLibrary library_;
  EngineFromLibrary<FramingEngine> engine_;
  // Source and output start with different values, so an output byte the engine wrote from the
  // source (16) differs from one it left alone (0).
  std::vector<uint8_t> src_ = std::vector<uint8_t>(kFrameBytes, 16);
  std::vector<uint8_t> dst_ = std::vector<uint8_t>(kFrameBytes, 0);
};

// Edges are inclusive, hence the + 1 in both sizes. The crop must lie in the frame, keep its
// aspect to within one pixel and cover at least a third of each side: in a 320 x 180 frame, a crop
// 160 wide has to be 89 to 91 high, and none may be narrower than 107 or lower than 60.
void ExpectFramedWell(const PixelRect& crop, int32_t width, int32_t height) {
  EXPECT_GE(crop.left, 0);
  EXPECT_GE(crop.top, 0);
  EXPECT_LE(crop.right, width - 1);
  EXPECT_LE(crop.bottom, height - 1);
  double cropWidth = crop.right - crop.left + 1;
  double cropHeight = crop.bottom - crop.top + 1;
  EXPECT_NEAR(cropHeight, cropWidth * height / width, 1.0) << "aspect";
  EXPECT_GE(cropWidth * 3, width);
  EXPECT_GE(cropHeight * 3, height);
}

// Shared edges count as contained, so a crop that ends exactly on the face's border still frames
// it.
bool Contains(const PixelRect& outer, const PixelRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

TEST_F(FramingSample, FramesAFaceThatJumpsWithinASecond) {
  ASSERT_TRUE(engine_);
  engine_->Start(kWidth, kHeight);
  const PixelRect spots[] = {{40, 30, 79, 79}, {250, 100, 289, 149}, {140, 60, 179, 109}};
  // The whole-frame crop is also the starting point for the step check below. It contains the
  // first face, so that face must be reached by gliding from the very first frame.
  PixelRect previous = Run({});
  EXPECT_TRUE(Contains(previous, {0, 0, kWidth - 1, kHeight - 1})) << "no faces: whole frame";
  for (const PixelRect& face : spots) {
    bool reached = false;
    for (int frame = 0; frame < 30; ++frame) {
      PixelRect crop = Run({face});
      ExpectFramedWell(crop, kWidth, kHeight);
      // A face outside the window gets a cut to it; inside, a glide.
      if (Contains(previous, face)) {
        // All four edges are checked, since a zoom can move one edge while the opposite one stands
        // still. The limit is 320 / 8 = 40 pixels a frame, for top and bottom too.
        for (int32_t step : {crop.left - previous.left, crop.top - previous.top,
                             crop.right - previous.right, crop.bottom - previous.bottom}) {
          ASSERT_LE(std::abs(step), kWidth / 8) << "the window jumped at frame " << frame;
        }
      }
      previous = crop;
      // One frame that contains the face is enough; later frames of the same face need not.
      reached = reached || Contains(crop, face);
    }
    EXPECT_TRUE(reached) << "face at " << face.left << "," << face.top
                         << " not framed in 30 frames";
    EXPECT_LT(previous.right - previous.left + 1, kWidth) << "zoomed in on one face";
  }
}

// A marker in the source shows up in the output where the crop's scale puts it.
TEST_F(FramingSample, OutputIsTheCropScaledToTheWholeFrame) {
  ASSERT_TRUE(engine_);
  engine_->Start(kWidth, kHeight);
  const PixelRect face{150, 70, 189, 119};
  PixelRect crop{};
  // The crop glides, so it gets 60 frames to come to rest. The expected position below is computed
  // from this crop and holds only if the marker's frame uses the same one.
  for (int frame = 0; frame < 60; ++frame) crop = Run({face});
  ASSERT_LT(crop.right - crop.left + 1, kWidth);

  const int32_t markerX = 170, markerY = 95;
  // A single luma sample inside the face, 235 on a background of 16, so it stands out by 219.
  src_[markerY * kWidth + markerX] = 235;
  PixelRect again = Run({face});
  ASSERT_EQ(again.left, crop.left) << "settled";
  double scaleX = double(kWidth) / (crop.right - crop.left + 1);
  double scaleY = double(kHeight) / (crop.bottom - crop.top + 1);
  // Pixel centres sit at half positions, so 0.5 is added before scaling and taken off after. With
  // a crop 160 wide from column 90, the scale is 2 and column 170 lands at (170.5 - 90) * 2 - 0.5
  // = 160.5, between the two output columns it fills.
  double expectedX = (markerX + 0.5 - crop.left) * scaleX - 0.5;
  double expectedY = (markerY + 0.5 - crop.top) * scaleY - 0.5;
  // The brightness-weighted centre of what the marker became.
  double sum = 0, sumX = 0, sumY = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      // With the background subtracted, only the marker's spread adds to the sums.
      double excess = dst_[y * kWidth + x] - 16.0;
      sum += excess;
      sumX += excess * x;
      sumY += excess * y;
    }
  }
  // Stops here if the marker vanished, before the divisions by sum.
  ASSERT_GT(sum, 0);
  EXPECT_NEAR(sumX / sum, expectedX, 0.75);
  EXPECT_NEAR(sumY / sum, expectedY, 0.75);
  // Enlarging spreads the sample over more pixels, so the total grows with the area: at a scale of
  // 2 both ways, 219 becomes about 876, give or take a tenth.
  EXPECT_NEAR(sum, 219.0 * scaleX * scaleY, 219.0 * scaleX * scaleY * 0.1) << "energy kept";
  // The chroma plane got written too.
  for (size_t i = static_cast<size_t>(kWidth) * kHeight; i < kFrameBytes; ++i)
    ASSERT_EQ(dst_[i], 16);
}

TEST_F(FramingSample, LeavesTheFacesAsTheyCame) {
  ASSERT_TRUE(engine_);
  engine_->Start(kWidth, kHeight);
  PixelRect faces[kVxaMaxFaces] = {{10, 20, 50, 70}, {200, 30, 240, 80}};
  PixelRect crop{};
  // Calls Process directly because Run hands over a copy, which would hide any change. The count
  // is 2, so the third, zeroed slot must stay untouched as well.
  engine_->Process(&crop, src_.data(), dst_.data(), 2, faces);
  EXPECT_EQ(faces[0].left, 10);
  EXPECT_EQ(faces[1].bottom, 80);
  EXPECT_EQ(faces[2].right, 0);
}

TEST_F(FramingSample, FacesOutsideTheFrameAreIgnored) {
  ASSERT_TRUE(engine_);
  engine_->Start(kWidth, kHeight);
  PixelRect crop{};
  for (int frame = 0; frame < 40; ++frame) {
    // One face beyond the top left, one beyond the bottom right, and one inside whose right and
    // bottom edges come before its left and top. None may draw the crop away from the full width.
    crop = Run({{-200, -100, -150, -50}, {400, 300, 450, 350}, {30, 30, 20, 20}});
  }
  EXPECT_EQ(crop.left, 0);
  EXPECT_EQ(crop.right, kWidth - 1);
  // Partly inside: the inside part is framed.
  for (int frame = 0; frame < 40; ++frame) crop = Run({{-30, 60, 29, 119}});
  ExpectFramedWell(crop, kWidth, kHeight);
  // The face's left edge of -30 is cut to 0, and the crop has to hold what remains.
  EXPECT_TRUE(Contains(crop, {0, 60, 29, 119}));
}

TEST_F(FramingSample, WorksInPlace) {
  ASSERT_TRUE(engine_);
  engine_->Start(kWidth, kHeight);
  for (int32_t x = 0; x < kWidth; ++x) {
    // A ramp across the columns gives neighbouring areas different values, so reading a sample
    // that was already overwritten in place would change the result.
    for (int32_t y = 0; y < kHeight; ++y) src_[y * kWidth + x] = static_cast<uint8_t>(x / 2);
  }
  std::vector<uint8_t> copy = src_;
  PixelRect crop{};
  for (int frame = 0; frame < 60; ++frame) {
    src_ = copy;
    dst_.assign(kFrameBytes, 0);
    crop = Run({{150, 70, 189, 119}});  // Out of place, for comparison.
  }
  std::vector<uint8_t> expected = dst_;
  src_ = copy;
  // The 60 frames before have settled the crop, so this frame should use the same one and match
  // the separate-buffer output byte for byte.
  Run({{150, 70, 189, 119}}, src_.data(), src_.data());
  EXPECT_EQ(src_, expected);
}

// What the contract allows and a careless engine would crash on.
TEST_F(FramingSample, OddCallsLeaveBuffersAloneAndStillGiveACrop) {
  ASSERT_TRUE(engine_);
  PixelRect crop = Run({{10, 10, 40, 40}});  // Before Start.
  EXPECT_GE(crop.right, crop.left);
  EXPECT_GE(crop.bottom, crop.top);
  engine_->Start(0, 0);
  crop = Run({{10, 10, 40, 40}});
  EXPECT_GE(crop.right, crop.left);
  // Covers both calls so far: the one before Start and the one after Start(0, 0).
  for (uint8_t value : dst_) ASSERT_EQ(value, 0) << "nothing written without a frame size";

  engine_->Stop();
  engine_->Start(kWidth, kHeight);
  engine_->Stop();
  engine_->Stop();
  crop = Run({{10, 10, 40, 40}});  // After Stop: still frames.
  ExpectFramedWell(crop, kWidth, kHeight);
  // Without buffers there is nothing to scale, but the crop is still worked out.
  crop = Run({{10, 10, 40, 40}}, nullptr, nullptr);
  ExpectFramedWell(crop, kWidth, kHeight);
}

// The watcher thread may stop and restart the engine while the host's thread
// sends frames.
TEST_F(FramingSample, MayBeRestartedWhileFramesFlow) {
  ASSERT_TRUE(engine_);
  engine_->Start(kWidth, kHeight);
  // Fixed counts on both sides: a thread that waits for the other could
  // starve it of the engine's lock.
  std::thread settings([&] {
    for (int round = 0; round < 200; ++round) {
      engine_->Stop();
      engine_->Start(kWidth, kHeight);
    }
  });
  // A frame may fall between a Stop and the next Start and must still be framed well.
  // ExpectFramedWell uses only EXPECT checks, so a failure cannot leave the test before the join;
  // destroying a joinable std::thread would end the program.
  for (int frame = 0; frame < 100; ++frame)
    ExpectFramedWell(Run({{100, 50, 140, 100}}), kWidth, kHeight);
  settings.join();
}

TEST_F(FramingSample, DiagnosticExportsReportFramesAndTheLastCrop) {
  ASSERT_TRUE(engine_);
  auto* frameCount = library_.Entry<int32_t()>("sampleOrvex_frameCount");
  auto* lastCrop = library_.Entry<int32_t(int32_t*)>("sampleOrvex_lastCrop");
  ASSERT_NE(frameCount, nullptr);
  ASSERT_NE(lastCrop, nullptr);
  engine_->Start(kWidth, kHeight);
  // Only the difference is compared, so the count need not start from zero.
  int32_t before = frameCount();
  PixelRect crop{};
  for (int frame = 0; frame < 5; ++frame) crop = Run({{100, 50, 140, 100}});
  EXPECT_EQ(frameCount() - before, 5);
  int32_t edges[4] = {};
  ASSERT_EQ(lastCrop(edges), 1);
  EXPECT_EQ(edges[0], crop.left);
  EXPECT_EQ(edges[1], crop.top);
  EXPECT_EQ(edges[2], crop.right);
  EXPECT_EQ(edges[3], crop.bottom);
}

}  // namespace
}  // namespace vxa::testing
