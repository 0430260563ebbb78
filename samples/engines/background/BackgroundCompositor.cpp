#include "samples/engines/background/BackgroundCompositor.h"

#include <algorithm>
#include <cstring>

#include "VXASolution.h"
#include "samples/engines/common/BoxBlur.h"
#include "samples/engines/common/MaskBlend.h"

namespace vxa::samples {
namespace {

constexpr uint32_t kMaxSide = 16384;
constexpr int32_t kReduction = 4;   // Luma pixels per blur sample, each way.
constexpr int32_t kBlurRadius = 3;  // In blur samples.
constexpr int32_t kBlurPasses = 2;

}  // namespace

bool BackgroundCompositor::Configure(uint32_t width, uint32_t height, uint32_t stride,
                                     uint32_t fourcc) {
  fourcc_ = 0;
  bool nv12 = fourcc == kVxaFourccNv12 && width % 2 == 0 && height % 2 == 0 && stride >= width;
  bool yuy2 = fourcc == kVxaFourccYuy2 && width % 2 == 0 && stride >= 2 * uint64_t{width};
  if (!(nv12 || yuy2) || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    return false;
  }
  width_ = static_cast<int32_t>(width);
  height_ = static_cast<int32_t>(height);
  stride_ = static_cast<int32_t>(stride);
  const size_t rowBytes = static_cast<size_t>(width) * 2;

  mask_.Configure(width_, height_);
  pixelMask_.assign(width, 0);
  evenRowMask_.assign(width, 0);
  byteMask_.assign(rowBytes, 0);
  backgroundRow_.assign(rowBytes, 0);
  rowSums_.assign(rowBytes, 0);

  lumaUp_.Configure(width_, height_, kReduction, kReduction);
  if (nv12) {
    chromaUp_.Configure(width_ / 2, height_ / 2, kReduction / 2, kReduction / 2);
  } else {
    chromaUp_.Configure(width_ / 2, height_, kReduction / 2, kReduction);
  }
  size_t lumaCells = static_cast<size_t>(lumaUp_.lowSamples()) * lumaUp_.lowRows();
  size_t chromaCells = static_cast<size_t>(chromaUp_.lowSamples()) * chromaUp_.lowRows();
  lowLuma_.assign(lumaCells, 0);
  lowU_.assign(chromaCells, 0);
  lowV_.assign(chromaCells, 0);
  blurScratch_.assign(std::max(lumaCells, chromaCells), 0);
  columnSums_.assign(static_cast<size_t>(std::max(lumaUp_.lowSamples(), chromaUp_.lowSamples())),
                     0);

  colourRows_.assign(rowBytes, 0);
  imageFrame_.clear();
  fourcc_ = fourcc;
  backdrop_ = Backdrop::kBlur;  // A colour or picture is redone for the new format.
  return true;
}

void BackgroundCompositor::UseColour(Yuv colour) {
  if (!configured()) return;
  uint8_t* rows = colourRows_.data();
  if (fourcc_ == kVxaFourccNv12) {
    std::memset(rows, colour.y, static_cast<size_t>(width_));
    for (int32_t i = 0; i < width_ / 2; ++i) {
      rows[width_ + 2 * i] = colour.u;
      rows[width_ + 2 * i + 1] = colour.v;
    }
  } else {
    for (int32_t i = 0; i < width_ / 2; ++i) {
      const uint8_t pair[4] = {colour.y, colour.u, colour.y, colour.v};
      std::memcpy(rows + 4 * i, pair, sizeof pair);
    }
  }
  backdrop_ = Backdrop::kColour;
}

void BackgroundCompositor::UseImage(const RgbImage& image) {
  if (!configured()) return;
  if (fourcc_ == kVxaFourccNv12) {
    imageFrame_.assign(static_cast<size_t>(width_) * height_ * 3 / 2, 0);
    CoverNv12(image, PackedNv12(imageFrame_.data(), width_, height_));
  } else {
    imageFrame_.assign(static_cast<size_t>(width_) * height_ * 2, 0);
    CoverYuy2(image, imageFrame_.data(), width_ * 2, width_, height_);
  }
  backdrop_ = Backdrop::kImage;
}

void BackgroundCompositor::Compose(const uint8_t* src, uint8_t* dst, const PixelRect* faces,
                                   uint32_t count) {
  if (!configured() || src == nullptr || dst == nullptr) return;
  mask_.Draw(faces, count);
  if (backdrop_ == Backdrop::kBlur) ReduceAndBlur(src);
  if (fourcc_ == kVxaFourccNv12) {
    ComposeNv12(src, dst);
  } else {
    ComposeYuy2(src, dst);
  }
}

void BackgroundCompositor::ReduceAndBlur(const uint8_t* src) {
  const int32_t lumaColumns = lumaUp_.lowSamples();
  const int32_t chromaColumns = chromaUp_.lowSamples();
  if (fourcc_ == kVxaFourccNv12) {
    ReducedChannel luma{0, 1, width_, kReduction, lowLuma_.data(), lumaColumns};
    ReduceBlocks(src, stride_, width_, height_, kReduction, &luma, 1, rowSums_.data());
    const ReducedChannel chroma[2] = {
        {0, 2, width_ / 2, kReduction / 2, lowU_.data(), chromaColumns},
        {1, 2, width_ / 2, kReduction / 2, lowV_.data(), chromaColumns}};
    const uint8_t* uvPlane = src + static_cast<int64_t>(stride_) * height_;
    ReduceBlocks(uvPlane, stride_, width_, height_ / 2, kReduction / 2, chroma, 2, rowSums_.data());
  } else {
    const ReducedChannel channels[3] = {
        {0, 2, width_, kReduction, lowLuma_.data(), lumaColumns},
        {1, 4, width_ / 2, kReduction / 2, lowU_.data(), chromaColumns},
        {3, 4, width_ / 2, kReduction / 2, lowV_.data(), chromaColumns}};
    ReduceBlocks(src, stride_, width_ * 2, height_, kReduction, channels, 3, rowSums_.data());
  }
  BlurLowPlane(lowLuma_.data(), lumaUp_);
  BlurLowPlane(lowU_.data(), chromaUp_);
  BlurLowPlane(lowV_.data(), chromaUp_);
}

void BackgroundCompositor::BlurLowPlane(uint8_t* plane, const PlaneUpsampler& shape) {
  BoxBlurPlane(plane, shape.lowSamples(), shape.lowRows(), shape.lowSamples(), kBlurRadius,
               kBlurPasses, blurScratch_.data(), columnSums_.data());
}

void BackgroundCompositor::PutRow(RowCoverage coverage, const uint8_t* person,
                                  const uint8_t* background, const uint8_t* byteMask, int32_t bytes,
                                  uint8_t* out) {
  switch (coverage) {
    case RowCoverage::kPerson:
      if (out != person) std::memcpy(out, person, static_cast<size_t>(bytes));
      break;
    case RowCoverage::kBackground:
      std::memcpy(out, background, static_cast<size_t>(bytes));
      break;
    case RowCoverage::kPartial:
      BlendRow(person, background, byteMask, bytes, out);
      break;
  }
}

void BackgroundCompositor::ComposeNv12(const uint8_t* src, uint8_t* dst) {
  const int64_t uvOffset = static_cast<int64_t>(stride_) * height_;
  uint8_t* background = backgroundRow_.data();
  for (int32_t chromaRow = 0; chromaRow < height_ / 2; ++chromaRow) {
    RowCoverage evenCoverage = RowCoverage::kBackground;
    for (int32_t y = 2 * chromaRow; y < 2 * chromaRow + 2; ++y) {
      uint8_t* rowMask = y % 2 == 0 ? evenRowMask_.data() : pixelMask_.data();
      RowCoverage coverage = mask_.Row(y, rowMask);
      if (y % 2 == 0) evenCoverage = coverage;
      const uint8_t* backdrop = background;
      if (coverage != RowCoverage::kPerson) {
        if (backdrop_ == Backdrop::kColour) {
          backdrop = colourRows_.data();
        } else if (backdrop_ == Backdrop::kImage) {
          backdrop = imageFrame_.data() + static_cast<int64_t>(y) * width_;
        } else {
          lumaUp_.Row(lowLuma_.data(), lumaUp_.lowSamples(), y, background, 1);
        }
      }
      PutRow(coverage, src + static_cast<int64_t>(y) * stride_, backdrop, rowMask, width_,
             dst + static_cast<int64_t>(y) * stride_);
    }

    const uint8_t* backdrop = background;
    if (evenCoverage != RowCoverage::kPerson) {
      if (backdrop_ == Backdrop::kColour) {
        backdrop = colourRows_.data() + width_;
      } else if (backdrop_ == Backdrop::kImage) {
        backdrop = imageFrame_.data() + static_cast<int64_t>(width_) * height_ +
                   static_cast<int64_t>(chromaRow) * width_;
      } else {
        chromaUp_.Row(lowU_.data(), chromaUp_.lowSamples(), chromaRow, background, 2);
        chromaUp_.Row(lowV_.data(), chromaUp_.lowSamples(), chromaRow, background + 1, 2);
      }
    }
    if (evenCoverage == RowCoverage::kPartial) {
      ChromaMaskNv12(evenRowMask_.data(), width_ / 2, byteMask_.data());
    }
    const int64_t rowOffset = uvOffset + static_cast<int64_t>(chromaRow) * stride_;
    PutRow(evenCoverage, src + rowOffset, backdrop, byteMask_.data(), width_, dst + rowOffset);
  }
}

void BackgroundCompositor::ComposeYuy2(const uint8_t* src, uint8_t* dst) {
  const int32_t rowBytes = width_ * 2;
  uint8_t* background = backgroundRow_.data();
  for (int32_t y = 0; y < height_; ++y) {
    RowCoverage coverage = mask_.Row(y, pixelMask_.data());
    const uint8_t* backdrop = background;
    if (coverage != RowCoverage::kPerson) {
      if (backdrop_ == Backdrop::kColour) {
        backdrop = colourRows_.data();
      } else if (backdrop_ == Backdrop::kImage) {
        backdrop = imageFrame_.data() + static_cast<int64_t>(y) * rowBytes;
      } else {
        lumaUp_.Row(lowLuma_.data(), lumaUp_.lowSamples(), y, background, 2);
        chromaUp_.Row(lowU_.data(), chromaUp_.lowSamples(), y, background + 1, 4);
        chromaUp_.Row(lowV_.data(), chromaUp_.lowSamples(), y, background + 3, 4);
      }
    }
    if (coverage == RowCoverage::kPartial)
      ByteMaskYuy2(pixelMask_.data(), width_ / 2, byteMask_.data());
    const int64_t rowOffset = static_cast<int64_t>(y) * stride_;
    PutRow(coverage, src + rowOffset, backdrop, byteMask_.data(), rowBytes, dst + rowOffset);
  }
}

}  // namespace vxa::samples
