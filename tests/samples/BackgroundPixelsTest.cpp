// The background sample's pixel functions against plain reference versions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "samples/engines/common/BoxBlur.h"
#include "samples/engines/common/PersonMask.h"
#include "samples/engines/common/Upsample.h"

namespace vxa::samples {
namespace {

// The standard fixes the output of mt19937, so a given seed yields the same bytes on every
// platform and a failure can be repeated. The low 8 bits of each 32-bit draw are kept.
std::vector<uint8_t> Noise(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() & 0xFF);
  return bytes;
}

// A box filter that clamps every index.
std::vector<uint8_t> ReferenceBlur(std::vector<uint8_t> plane, int32_t width, int32_t height,
                                   int32_t radius, int32_t passes) {
  // Reads outside the plane repeat the nearest edge pixel: x = -2 reads column 0. The plane is a
  // parameter because the two directions below read different buffers.
  auto at = [&](const std::vector<uint8_t>& p, int32_t x, int32_t y) {
    return p[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
  };
  for (int32_t pass = 0; pass < passes; ++pass) {
    // The horizontal pass writes here and the vertical pass reads from here. Filtering within one
    // buffer would mix values already averaged into the sums of later pixels.
    std::vector<uint8_t> across(plane.size());
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        int32_t sum = 0;
        for (int32_t k = -radius; k <= radius; ++k) sum += at(plane, x + k, y);
        // The divisor is the full window even at the edges, because clamped reads still count as
        // samples. With radius 1, the values 10, 10 and 12 sum to 32, and 32 / 3 = 10.67 is stored
        // as 11.
        across[y * width + x] = static_cast<uint8_t>(std::lround(double(sum) / (2 * radius + 1)));
      }
    }
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        int32_t sum = 0;
        for (int32_t k = -radius; k <= radius; ++k) sum += at(across, x, y + k);
        plane[y * width + x] = static_cast<uint8_t>(std::lround(double(sum) / (2 * radius + 1)));
      }
    }
  }
  return plane;
}

TEST(BoxBlurPlane, MatchesAPlainBoxFilterAtEverySizeAndEdge) {
  struct Case {
    int32_t width, height, radius, passes;
  };
  // Several cases make the window reach past both sides at once: radius 3 spans 7 pixels on a
  // plane 5 high, and radius 2 spans 5 on a plane one pixel wide.
  for (Case c : {Case{40, 30, 3, 2}, Case{7, 5, 3, 1}, Case{1, 9, 2, 2}, Case{9, 1, 4, 3},
                 Case{16, 16, 1, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " r" << c.radius);
    std::vector<uint8_t> plane = Noise(static_cast<size_t>(c.width) * c.height, 3);
    // This has to run before BoxBlurPlane, which leaves its result in plane. ReferenceBlur takes
    // its argument by value, so the input is still intact for the call below.
    std::vector<uint8_t> expected = ReferenceBlur(plane, c.width, c.height, c.radius, c.passes);
    std::vector<uint8_t> scratch(plane.size());
    std::vector<uint32_t> sums(static_cast<size_t>(c.width));
    BoxBlurPlane(plane.data(), c.width, c.height, c.width, c.radius, c.passes, scratch.data(),
                 sums.data());
    for (size_t i = 0; i < plane.size(); ++i) {
      // Rounding of the intermediate pass may differ by one per pass.
      ASSERT_NEAR(plane[i], expected[i], c.passes) << "at " << i;
    }
  }
}

// YUY2-like layout: three channels with different steps and factors, blocks
// cut short at the right and bottom edges.
TEST(ReduceBlocks, AveragesEachChannelsBlocks) {
  const int32_t pixels = 22, rows = 10, rowFactor = 4;
  // Each row holds 44 bytes of samples and 6 of padding. The padding is noise too, so a sum that
  // strays into it gives a wrong average instead of passing unnoticed.
  const int32_t rowBytes = pixels * 2, stride = rowBytes + 6;
  std::vector<uint8_t> frame = Noise(static_cast<size_t>(stride) * rows, 11);
  struct Layout {
    int32_t offset, step, samples, factor;
  };
  // The first channel takes every even byte, the others bytes 1 and 3 of each group of four. 22
  // samples in blocks of 4 leave 2 for the last block, 11 in blocks of 2 leave 1, and 10 rows in
  // blocks of 4 leave 2.
  const Layout layouts[3] = {{0, 2, pixels, 4}, {1, 4, pixels / 2, 2}, {3, 4, pixels / 2, 2}};
  std::vector<std::vector<uint8_t>> planes(3);
  ReducedChannel channels[3];
  for (int c = 0; c < 3; ++c) {
    int32_t columns = ReducedCount(layouts[c].samples, layouts[c].factor);
    // The plane gets its final size before its data pointer goes into the channel, since a later
    // resize could leave that pointer dangling.
    planes[c].assign(static_cast<size_t>(columns) * ReducedCount(rows, rowFactor), 0);
    channels[c] = ReducedChannel{layouts[c].offset, layouts[c].step,  layouts[c].samples,
                                 layouts[c].factor, planes[c].data(), columns};
  }
  std::vector<uint16_t> sums(static_cast<size_t>(rowBytes));
  ReduceBlocks(frame.data(), stride, rowBytes, rows, rowFactor, channels, 3, sums.data());

  for (int c = 0; c < 3; ++c) {
    const Layout& l = layouts[c];
    int32_t columns = channels[c].outStride;
    for (int32_t by = 0; by < ReducedCount(rows, rowFactor); ++by) {
      for (int32_t bx = 0; bx < columns; ++bx) {
        // Counting the samples actually visited gives cut blocks their own divisor: the bottom
        // right block of channel 0 averages 2 x 2 = 4 samples, not 16.
        double sum = 0, count = 0;
        for (int32_t y = by * rowFactor; y < std::min((by + 1) * rowFactor, rows); ++y) {
          for (int32_t x = bx * l.factor; x < std::min((bx + 1) * l.factor, l.samples); ++x) {
            sum += frame[y * stride + l.offset + x * l.step];
            ++count;
          }
        }
        // Half a unit allows for rounding to the nearest integer and no more: 100 for an average
        // of 100.75 would fail.
        ASSERT_NEAR(planes[c][by * columns + bx], sum / count, 0.5)
            << "channel " << c << " block " << bx << "," << by;
      }
    }
  }
}

TEST(ExpandRow, InterpolatesBetweenSampleCentresOverAnySpan) {
  std::vector<uint8_t> low = Noise(13, 5);
  for (int32_t factor : {2, 4, 8}) {
    // One output short of a full multiple, so the row ends partway through the last sample's
    // group.
    const int32_t outCount = 13 * factor - 1;
    for (int32_t first : {0, 1, 3, 10}) {
      SCOPED_TRACE(::testing::Message() << "factor " << factor << " from " << first);
      // The span stops two outputs before the row's end, so both its start and its end can fall
      // inside a group. At factor 2 from 10, it covers outputs 10 to 22 of 25.
      const int32_t count = outCount - first - 2;
      std::vector<uint8_t> out(static_cast<size_t>(count) * 2, 0x5A);
      ExpandRow(low.data(), 13, factor, first, count, out.data(), 2);
      for (int32_t i = 0; i < count; ++i) {
        // Output centres are mapped to sample positions. At factor 4, output 0 lands at -0.375 and
        // clamps to 0, while output 5 lands at 0.875 and takes an eighth of low[0] and seven
        // eighths of low[1].
        double position = std::clamp((first + i + 0.5) / factor - 0.5, 0.0, 12.0);
        // Capping k at 11 keeps low[k + 1] within the 13 samples. At position 12 the weight
        // becomes 1, which gives exactly low[12].
        int32_t k = std::min(static_cast<int32_t>(position), 11);
        double expected = low[k] + (low[k + 1] - low[k]) * (position - k);
        ASSERT_NEAR(out[size_t{2} * i], expected, 1.0) << "output " << first + i;
        ASSERT_EQ(out[2 * i + 1], 0x5A) << "wrote between the steps";
      }
    }
  }
}

// The mask of one person: the face fully kept, far away nothing, and a soft
// edge of a few pixels that only falls going outwards.
TEST(PersonMask, KeepsTheFaceWithASoftEdgeAndNothingFarAway) {
  const int32_t width = 320, height = 180;
  PersonMask mask;
  mask.Configure(width, height);
  const PixelRect face{140, 40, 179, 89};
  mask.Draw(&face, 1);
  std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(width, 0));
  for (int32_t y = 0; y < height; ++y) {
    PixelSpan span{0, 0};
    // The returned coverage decides how the buffer is read: a kPerson row counts as 255
    // throughout, a kPartial row only from begin up to but not including end. For any other value
    // the row is checked as Row left it, starting from zeros.
    RowCoverage coverage = mask.Row(y, rows[y].data(), &span);
    if (coverage == RowCoverage::kPerson) std::fill(rows[y].begin(), rows[y].end(), 255);
    if (coverage == RowCoverage::kPartial) {
      std::fill(rows[y].begin(), rows[y].begin() + span.begin, 0);
      std::fill(rows[y].begin() + span.end, rows[y].end(), 0);
    }
  }
  for (int32_t y = face.top; y <= face.bottom; ++y) {
    for (int32_t x = face.left; x <= face.right; ++x) ASSERT_EQ(rows[y][x], 255) << x << "," << y;
  }
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < width; ++x) ASSERT_EQ(rows[y][x], 0) << "above the head " << x;
  }
  for (int32_t y = 0; y < height; ++y) {
    ASSERT_EQ(rows[y][0], 0) << "left edge " << y;
    ASSERT_EQ(rows[y][width - 1], 0) << "right edge " << y;
  }
  // Across the head and across the shoulders, from the middle outwards.
  for (int32_t y : {64, 150}) {
    int32_t fading = 0;
    for (int32_t x = 160; x + 1 < width; ++x) {
      ASSERT_LE(rows[y][x + 1], rows[y][x]) << "rises going out at " << x << "," << y;
      if (rows[y][x] != 0 && rows[y][x] != 255) ++fading;
    }
    // Fewer than 3 in-between values would be a hard edge, or no person on this row at all; more
    // than 14 would be too wide a blur.
    EXPECT_GE(fading, 3) << "row " << y;
    EXPECT_LE(fading, 14) << "row " << y;
  }
}

}  // namespace
}  // namespace vxa::samples
