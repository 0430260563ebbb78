/*
 * Fills a model's input by mapping each output pixel's centre back into the frame and blending the
 * four samples around it. SampleSquare first has MakeTaps work out, for each output column and
 * row, which two samples to blend and how, with separate taps for subsampled chroma. It then walks
 * the output, and Plane reads each channel through those taps, so positions are computed once per
 * axis rather than once per pixel. YUV goes through WriteYuv, and values read from the frame end
 * in ToModel's range.
 */
#include "toolkit/faces/SquareSampler.h"

#include <algorithm>
#include <cmath>

namespace vxa::faces {
namespace {

// Two neighbouring samples and the weight of the second, for one output
// row or column; |inside| is false where the output pixel's centre lies off
// the frame.
struct Tap {
  int first;
  int second;
  float weight;
  bool inside;
};

// The taps along one axis: output pixel i's centre maps to frame position
// origin + (i + 0.5) * step; the plane has |samples| samples, each covering
// |footprint| frame pixels (2 for half-resolution chroma).
void MakeTaps(float origin, float step, int size, int frameExtent, int samples, int footprint,
              Tap* taps) {
  for (int i = 0; i < size; ++i) {
    // Samples have their centres at half positions, hence both halves. With origin 0 and step 5,
    // pixel 0 has its centre at 2.5: luma position 2, and chroma position 0.75, which blends
    // samples 0 and 1 with weight 0.75 on the second.
    const float centre = origin + (static_cast<float>(i) + 0.5f) * step;
    const float position = centre / static_cast<float>(footprint) - 0.5f;
    // Floor and not a cast, which would round -0.5 up to 0 and make the weight negative.
    const float below = std::floor(position);
    const int first = static_cast<int>(below);
    // Clamping repeats the edge sample where a neighbour would lie off the plane, as at position
    // -0.5, where both taps become sample 0.
    taps[i].first = std::clamp(first, 0, samples - 1);
    taps[i].second = std::clamp(first + 1, 0, samples - 1);
    taps[i].weight = position - below;
    taps[i].inside = centre >= 0 && centre < static_cast<float>(frameExtent);
  }
}

float Lerp2(float a, float b, float c, float d, float wx, float wy) {
  const float top = a + (b - a) * wx;
  const float bottom = c + (d - c) * wx;
  return top + (bottom - top) * wy;
}

// Bytes at (x, y) of a plane whose samples sit |step| bytes apart.
struct Plane {
  const uint8_t* data;
  size_t stride;
  int step;
  int offset;  // Of this channel within a sample group.

  // Column taps count samples, so they are multiplied by step; row taps count rows and are
  // multiplied by stride. The offset then picks the channel.
  [[nodiscard]] float At(const Tap& x, const Tap& y) const {
    const uint8_t* top = data + static_cast<size_t>(y.first) * stride + offset;
    const uint8_t* bottom = data + static_cast<size_t>(y.second) * stride + offset;
    const size_t a = static_cast<size_t>(x.first) * step;
    const size_t b = static_cast<size_t>(x.second) * step;
    return Lerp2(top[a], top[b], bottom[a], bottom[b], x.weight, y.weight);
  }
};

// 0..255 to the models' [-1, 1].
float ToModel(float value) { return std::clamp(value, 0.0f, 255.0f) / 127.5f - 1.0f; }

void WriteYuv(float y, float u, float v, float* out) {
  // BT.601, video range.
  const float luma = 1.164f * (y - 16.0f);
  // Chroma of 128 is neutral: it adds nothing, so the pixel comes out grey. Sums outside 0..255
  // are cut off by ToModel.
  u -= 128.0f;
  v -= 128.0f;
  out[0] = ToModel(luma + 1.596f * v);
  out[1] = ToModel(luma - 0.392f * u - 0.813f * v);
  out[2] = ToModel(luma + 2.017f * u);
}

}  // namespace

// The short side gets a negative origin, half of what it lacks: 720x1280 gives left -280, top 0
// and side 1280.
Square LetterboxSquare(uint32_t width, uint32_t height) {
  const auto side = static_cast<float>(std::max(width, height));
  return Square{(static_cast<float>(width) - side) / 2, (static_cast<float>(height) - side) / 2,
                side};
}

void SampleSquare(const FacePicture& picture, const Square& square, int size, float* tensor) {
  // Keeps the loops within the stack arrays below and the division by size away from 0.
  size = std::clamp(size, 1, kMaxSampledSize);
  const int width = static_cast<int>(picture.width);
  const int height = static_cast<int>(picture.height);
  const float step = square.side / static_cast<float>(size);
  Tap columns[kMaxSampledSize];
  Tap rows[kMaxSampledSize];
  Tap chromaColumns[kMaxSampledSize];
  Tap chromaRows[kMaxSampledSize];
  MakeTaps(square.left, step, size, width, width, 1, columns);
  MakeTaps(square.top, step, size, height, height, 1, rows);
  // Rounded up, as an odd width's last column has a chroma sample too: 5 pixels have 3.
  const int chromaWidth = std::max(1, (width + 1) / 2);
  MakeTaps(square.left, step, size, width, chromaWidth, 2, chromaColumns);
  // Only NV12 halves chroma vertically. YUY2 has chroma in every row and uses the luma row taps,
  // so for other layouts chromaRows stays unset and must not be read.
  if (picture.layout == PictureLayout::kNv12) {
    MakeTaps(square.top, step, size, height, std::max(1, (height + 1) / 2), 2, chromaRows);
  }

  const Plane luma{picture.data, picture.stride,
                   picture.layout == PictureLayout::kYuy2 ? 2 : std::max(1, picture.lumaStep), 0};
  const Plane nv12U{picture.chroma, picture.chromaStride, 2, 0};
  const Plane nv12V{picture.chroma, picture.chromaStride, 2, 1};
  // YUY2 packs two pixels in four bytes, Y U Y V: luma is every second byte, U and V every fourth
  // from 1 and 3.
  const Plane yuy2U{picture.data, picture.stride, 4, 1};
  const Plane yuy2V{picture.data, picture.stride, 4, 3};
  const Plane red{picture.data, picture.stride, 3, 0};
  const Plane green{picture.data, picture.stride, 3, 1};
  const Plane blue{picture.data, picture.stride, 3, 2};

  for (int j = 0; j < size; ++j) {
    float* out = tensor + static_cast<size_t>(j) * size * 3;
    const Tap& row = rows[j];
    for (int i = 0; i < size; ++i, out += 3) {
      const Tap& column = columns[i];
      // Tested before any plane is read; -1 is black in the models' range.
      if (!row.inside || !column.inside || width == 0 || height == 0) {
        out[0] = out[1] = out[2] = -1.0f;
        continue;
      }
      switch (picture.layout) {
        case PictureLayout::kNv12:
          WriteYuv(luma.At(column, row), nv12U.At(chromaColumns[i], chromaRows[j]),
                   nv12V.At(chromaColumns[i], chromaRows[j]), out);
          break;
        case PictureLayout::kYuy2:
          WriteYuv(luma.At(column, row), yuy2U.At(chromaColumns[i], row),
                   yuy2V.At(chromaColumns[i], row), out);
          break;
        case PictureLayout::kRgb:
          out[0] = ToModel(red.At(column, row));
          out[1] = ToModel(green.At(column, row));
          out[2] = ToModel(blue.At(column, row));
          break;
        case PictureLayout::kLuma:
          out[0] = out[1] = out[2] = ToModel(luma.At(column, row));
          break;
      }
    }
  }
}

}  // namespace vxa::faces
