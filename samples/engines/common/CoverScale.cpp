/*
 * Turns an RGB picture into a frame of the wanted size, filling it and cutting the surplus evenly
 * off two opposite sides. CoverRgb picks the route: a much larger picture is first box-averaged by
 * a whole factor, then bilinear sampling settles the exact size and crop. The NV12 and YUY2
 * writers both start from that packed RGB result, taking luma from each pixel and chroma from the
 * mean of the pixels that share it.
 */
#include "samples/engines/common/CoverScale.h"

#include <algorithm>

#include "samples/engines/common/BilinearTaps.h"
#include "toolkit/geometry/Bt601.h"

namespace vxa::samples {
namespace {

using geometry::MeanOf;
using geometry::RgbToYuvBt601;
using geometry::Yuv;

// Averages factor x factor blocks. The sides round up, so the last column or row may cover a
// partial block: 1921 pixels at factor 3 give 641 columns, the last only one pixel wide.
RgbImage BoxShrink(const RgbImage& image, int32_t factor) {
  RgbImage small;
  small.width = (image.width + factor - 1) / factor;
  small.height = (image.height + factor - 1) / factor;
  small.pixels.assign(static_cast<size_t>(small.width) * small.height * 3, 0);
  for (int32_t y = 0; y < small.height; ++y) {
    for (int32_t x = 0; x < small.width; ++x) {
      // 64 bits: a block of a 16384-wide picture over a 2-pixel frame sums
      // more than 2^32 / 255 samples.
      uint64_t sums[3] = {0, 0, 0};
      uint64_t count = 0;
      for (int32_t sy = y * factor; sy < std::min((y + 1) * factor, image.height); ++sy) {
        for (int32_t sx = x * factor; sx < std::min((x + 1) * factor, image.width); ++sx) {
          const uint8_t* p = &image.pixels[(static_cast<size_t>(sy) * image.width + sx) * 3];
          for (int c = 0; c < 3; ++c) sums[c] += p[c];
          ++count;
        }
      }
      uint8_t* q = &small.pixels[(static_cast<size_t>(y) * small.width + x) * 3];
      // Dividing by the pixels really summed keeps partial edge blocks from darkening, and adding
      // half the count rounds to nearest.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((sums[c] + count / 2) / count);
    }
  }
  return small;
}

std::vector<uint8_t> CoverFromImage(const RgbImage& image, int32_t width, int32_t height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
  // The visible part of the picture, 16.16 picture pixels.
  int64_t xStart = 0, yStart = 0;
  int64_t xLength = static_cast<int64_t>(image.width) << 16;
  int64_t yLength = static_cast<int64_t>(image.height) << 16;
  // A frame relatively wider than the picture keeps the full width and loses rows; otherwise
  // columns go. For 1920x1080 into 640x640, 691200 < 1228800, so 1080 columns stay visible,
  // starting at 420.
  if (static_cast<int64_t>(width) * image.height >= static_cast<int64_t>(height) * image.width) {
    yLength = (static_cast<int64_t>(height) * image.width << 16) / width;
    yStart = ((static_cast<int64_t>(image.height) << 16) - yLength) / 2;
  } else {
    xLength = (static_cast<int64_t>(width) * image.height << 16) / height;
    xStart = ((static_cast<int64_t>(image.width) << 16) - xLength) / 2;
  }
  // Column taps do not depend on y, so they are worked out once and reused for every row.
  std::vector<int32_t> columns(static_cast<size_t>(width));
  std::vector<uint16_t> columnWeights(static_cast<size_t>(width));
  TapLine across = SpreadOver(xStart, xLength, width);
  BuildBilinearTaps(across.first, across.step, width, image.width, columns.data(),
                    columnWeights.data());
  std::vector<int32_t> rows(static_cast<size_t>(height));
  std::vector<uint16_t> rowWeights(static_cast<size_t>(height));
  TapLine down = SpreadOver(yStart, yLength, height);
  BuildBilinearTaps(down.first, down.step, height, image.height, rows.data(), rowWeights.data());

  // A one-pixel side reads its single pixel twice.
  int32_t nextColumn = image.width > 1 ? 3 : 0;
  int64_t nextRow = image.height > 1 ? static_cast<int64_t>(image.width) * 3 : 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* upper = image.pixels.data() + static_cast<int64_t>(rows[y]) * image.width * 3;
    const uint8_t* lower = upper + nextRow;
    uint8_t* out = rgb.data() + static_cast<int64_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x) {
      // The right neighbour is read too, so in a picture wider than one pixel this index must not
      // exceed image.width - 2.
      int64_t at = static_cast<int64_t>(columns[x]) * 3;
      for (int c = 0; c < 3; ++c) {
        uint8_t top = Mix(upper[at + c], upper[at + nextColumn + c], columnWeights[x]);
        uint8_t bottom = Mix(lower[at + c], lower[at + nextColumn + c], columnWeights[x]);
        out[x * 3 + c] = Mix(top, bottom, rowWeights[y]);
      }
    }
  }
  return rgb;
}

// Takes the mean in RGB and converts once; the callers use only U and V from it.
Yuv Average(const uint8_t* const* pixels, int count) {
  int32_t sums[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) sums[c] += pixels[i][c];
  }
  return RgbToYuvBt601(MeanOf(sums[0], count), MeanOf(sums[1], count), MeanOf(sums[2], count));
}

}  // namespace

std::vector<uint8_t> CoverRgb(const RgbImage& image, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return {};
  if (image.width <= 0 || image.height <= 0) {
    std::vector<uint8_t> black(static_cast<size_t>(width) * height * 3, 0);
    return black;
  }
  // The smaller ratio, rounded down, leaves the shrunken picture at least as large as the frame on
  // both axes: 4000x3000 for 640x480 gives 6 and a 667x500 picture.
  int32_t shrink = std::min(image.width / width, image.height / height);
  if (shrink >= 2) return CoverFromImage(BoxShrink(image, shrink), width, height);
  return CoverFromImage(image, width, height);
}

void CoverNv12(const RgbImage& image, const Nv12View& out) {
  std::vector<uint8_t> rgb = CoverRgb(image, out.width, out.height);
  // Empty means a frame side was zero or negative, so nothing is written; an empty picture still
  // comes back as black pixels.
  if (rgb.empty()) return;
  const int64_t rowBytes = static_cast<int64_t>(out.width) * 3;
  for (int32_t y = 0; y < out.height; ++y) {
    const uint8_t* in = rgb.data() + y * rowBytes;
    uint8_t* luma = out.y + static_cast<int64_t>(y) * out.yStride;
    for (int64_t x = 0; x < out.width; ++x) {
      luma[x] = RgbToYuvBt601(in[x * 3], in[x * 3 + 1], in[x * 3 + 2]).y;
    }
  }
  for (int32_t y = 0; y < out.height / 2; ++y) {
    const uint8_t* upper = rgb.data() + static_cast<int64_t>(y) * 2 * rowBytes;
    uint8_t* chroma = out.uv + static_cast<int64_t>(y) * out.uvStride;
    for (int64_t x = 0; x < out.width / 2; ++x) {
      // A 2x2 block: two neighbours in this row and the two below them. Each step spans two 3-byte
      // pixels, hence 6 * x.
      const uint8_t* block[4] = {upper + 6 * x, upper + 6 * x + 3, upper + rowBytes + 6 * x,
                                 upper + rowBytes + 6 * x + 3};
      Yuv yuv = Average(block, 4);
      chroma[2 * x] = yuv.u;
      chroma[2 * x + 1] = yuv.v;
    }
  }
}

void CoverYuy2(const RgbImage& image, uint8_t* out, int32_t stride, int32_t width, int32_t height) {
  std::vector<uint8_t> rgb = CoverRgb(image, width, height);
  if (rgb.empty()) return;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = rgb.data() + static_cast<int64_t>(y) * width * 3;
    uint8_t* row = out + static_cast<int64_t>(y) * stride;
    for (int64_t x = 0; x < width / 2; ++x) {
      // YUY2 shares chroma across but not down, so both pixels come from the same row.
      const uint8_t* pair[2] = {in + 6 * x, in + 6 * x + 3};
      Yuv chroma = Average(pair, 2);
      row[4 * x] = RgbToYuvBt601(pair[0][0], pair[0][1], pair[0][2]).y;
      row[4 * x + 1] = chroma.u;
      row[4 * x + 2] = RgbToYuvBt601(pair[1][0], pair[1][1], pair[1][2]).y;
      row[4 * x + 3] = chroma.v;
    }
  }
}

}  // namespace vxa::samples
