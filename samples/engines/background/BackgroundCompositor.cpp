/*
 * Replaces the background around a person in an NV12 or YUY2 frame with a blur of the frame
 * itself, a flat colour or a picture. Configure sizes the buffers and must succeed before the
 * other methods have an effect. For each frame, Compose shrinks the luma, derives the person mask
 * with its help, blurs the small planes if the blur is chosen, and writes the output row by row
 * through PutRow. The chosen backdrop and the picture last from frame to frame until they are
 * replaced or Configure succeeds again.
 */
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
// Two passes of radius 3 reach 6 blur samples, which is about 24 luma pixels, each way.
constexpr int32_t kBlurRadius = 3;  // In blur samples.
constexpr int32_t kBlurPasses = 2;

}  // namespace

bool BackgroundCompositor::Configure(uint32_t width, uint32_t height, uint32_t stride,
                                     uint32_t fourcc) {
  // Cleared first and set again only at the end, so a refused format leaves the object
  // unconfigured instead of running on the old sizes.
  fourcc_ = 0;
  bool nv12 = fourcc == kVxaFourccNv12 && width % 2 == 0 && height % 2 == 0 && stride >= width;
  // The 64-bit product matters because the size limit is checked only afterwards: a width of
  // 0x80000000 doubled in 32 bits would be 0 and pass any stride.
  bool yuy2 = fourcc == kVxaFourccYuy2 && width % 2 == 0 && stride >= 2 * uint64_t{width};
  if (!(nv12 || yuy2) || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    return false;
  }
  width_ = static_cast<int32_t>(width);
  height_ = static_cast<int32_t>(height);
  stride_ = static_cast<int32_t>(stride);
  const int32_t rowBytes = nv12 ? width_ : width_ * 2;

  mask_.Configure(width_, height_);
  segmentation_.Configure(width_, height_, PersonMask::kCell);
  pixelMask_.assign(width, 0);
  evenRowMask_.assign(width, 0);
  byteMask_.assign(static_cast<size_t>(rowBytes), 0);
  backgroundRow_.assign(static_cast<size_t>(rowBytes), 0);
  rowSums_.assign(static_cast<size_t>(rowBytes), 0);

  // Every small plane is a quarter of the luma size each way.
  const int32_t chromaRows = nv12 ? height_ / 2 : height_;
  // NV12 chroma already has half the rows, so it is reduced by 2 where YUY2 is reduced by 4. At
  // 1280x720 that is 360 / 2 or 720 / 4, and both give 180 rows.
  const int32_t chromaRowFactor = nv12 ? kReduction / 2 : kReduction;
  auto shape = [](LowPlane& plane, int32_t samples, int32_t sampleFactor, int32_t rows,
                  int32_t rowFactor) {
    plane.columns = ReducedCount(samples, sampleFactor);
    plane.rows = ReducedCount(rows, rowFactor);
    plane.samples.assign(static_cast<size_t>(plane.columns) * plane.rows, 0);
  };
  shape(lowLuma_, width_, kReduction, height_, kReduction);
  shape(lowU_, width_ / 2, kReduction / 2, chromaRows, chromaRowFactor);
  shape(lowV_, width_ / 2, kReduction / 2, chromaRows, chromaRowFactor);
  // One scratch plane, sized for the luma, serves all three planes because they are blurred one
  // after another.
  blurScratch_.assign(lowLuma_.samples.size(), 0);
  columnSums_.assign(static_cast<size_t>(lowLuma_.columns), 0);
  lumaRows_.Configure(rowBytes);
  chromaRows_.Configure(width_);

  // For NV12 this holds a luma row followed by a chroma row, each width_ bytes; for YUY2 it is a
  // single packed row.
  colourRows_.assign(static_cast<size_t>(width_) * 2, 0);
  // The old picture has the old size and layout. Emptying it makes ShowImageAgain refuse until a
  // new one is supplied.
  imageFrame_.clear();
  fourcc_ = fourcc;
  backdrop_ = Backdrop::kBlur;  // A colour or picture is redone for the new format.
  return true;
}

// Builds just one row of each kind, which the compose loops reuse for every line. The picture in
// imageFrame_ is left alone, so ShowImageAgain can bring it back.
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
      std::memcpy(rows + int64_t{4} * i, pair, sizeof pair);
    }
  }
  backdrop_ = Backdrop::kColour;
}

// Renders the picture without row padding, whatever the video's stride: 1280x720 takes 1382400
// bytes in NV12 and 1843200 in YUY2. It touches no compositor state, so a frame can be prepared
// apart and handed to SwapInImage. An unknown format or an empty size gives an empty vector.
std::vector<uint8_t> RenderBackdrop(const RgbImage& image, int32_t width, int32_t height,
                                    uint32_t fourcc) {
  std::vector<uint8_t> frame;
  if (width <= 0 || height <= 0) return frame;
  if (fourcc == kVxaFourccNv12) {
    frame.assign(static_cast<size_t>(width) * height * 3 / 2, 0);
    CoverNv12(image, PackedNv12(frame.data(), width, height));
  } else if (fourcc == kVxaFourccYuy2) {
    frame.assign(static_cast<size_t>(width) * height * 2, 0);
    CoverYuy2(image, frame.data(), width * 2, width, height);
  }
  return frame;
}

void BackgroundCompositor::UseImage(const RgbImage& image) {
  if (!configured()) return;
  imageFrame_ = RenderBackdrop(image, width_, height_, fourcc_);
  backdrop_ = Backdrop::kImage;
}

// Takes over a frame already rendered for the current format, without copying pixels; the previous
// picture goes back to the caller in *frame. The exact size is required because the compose loops
// index the frame with no further check. On false both frames are unchanged.
bool BackgroundCompositor::SwapInImage(std::vector<uint8_t>* frame) {
  const size_t bytes = fourcc_ == kVxaFourccNv12 ? static_cast<size_t>(width_) * height_ * 3 / 2
                                                 : static_cast<size_t>(width_) * height_ * 2;
  if (!configured() || frame->size() != bytes) return false;
  imageFrame_.swap(*frame);
  backdrop_ = Backdrop::kImage;
  return true;
}

bool BackgroundCompositor::ShowImageAgain() {
  if (!configured() || imageFrame_.empty()) return false;
  backdrop_ = Backdrop::kImage;
  return true;
}

// The order is fixed: the mask is guided by the sharp small luma, and the blur then overwrites
// that same plane. The blur planes are also complete before the first output row is written, so
// they still come from the source when dst equals src.
void BackgroundCompositor::Compose(const uint8_t* src, uint8_t* dst, const PixelRect* faces,
                                   uint32_t count, const PersonProbabilities* person) {
  if (!configured() || src == nullptr || dst == nullptr) return;
  // The luma at the mask's cell size guides the mask, and starts the blur.
  ReduceLuma(src);
  static_assert(kReduction == PersonMask::kCell, "the guide is the mask's grid");
  if (person != nullptr) {
    segmentation_.Update(*person, lowLuma_.samples.data(), lowLuma_.columns);
    mask_.Set(segmentation_.cells());
  } else {
    segmentation_.Forget();
    mask_.Update(faces, count, lowLuma_.samples.data(), lowLuma_.columns);
  }
  // A colour or picture needs no small chroma, so only the luma reduction, which the mask uses, is
  // paid for then.
  if (backdrop_ == Backdrop::kBlur) ReduceChromaAndBlur(src);
  if (fourcc_ == kVxaFourccNv12) {
    ComposeNv12(src, dst);
  } else {
    ComposeYuy2(src, dst);
  }
}

void BackgroundCompositor::ReduceLuma(const uint8_t* src) {
  // Luma bytes are adjacent in NV12 and every second byte in YUY2.
  const int32_t step = fourcc_ == kVxaFourccNv12 ? 1 : 2;
  const ReducedChannel luma{0, step, width_, kReduction, lowLuma_.samples.data(), lowLuma_.columns};
  ReduceBlocks(src, stride_, width_ * step, height_, kReduction, &luma, 1, rowSums_.data());
}

void BackgroundCompositor::ReduceChromaAndBlur(const uint8_t* src) {
  if (fourcc_ == kVxaFourccNv12) {
    const ReducedChannel chroma[2] = {
        {0, 2, width_ / 2, kReduction / 2, lowU_.samples.data(), lowU_.columns},
        {1, 2, width_ / 2, kReduction / 2, lowV_.samples.data(), lowV_.columns}};
    const uint8_t* uvPlane = src + static_cast<int64_t>(stride_) * height_;
    ReduceBlocks(uvPlane, stride_, width_, height_ / 2, kReduction / 2, chroma, 2, rowSums_.data());
  } else {
    // In the packed order Y U Y V, U sits at byte 1 and V at byte 3 of each 4-byte group, so two
    // groups and four rows make one blur sample.
    const ReducedChannel chroma[2] = {
        {1, 4, width_ / 2, kReduction / 2, lowU_.samples.data(), lowU_.columns},
        {3, 4, width_ / 2, kReduction / 2, lowV_.samples.data(), lowV_.columns}};
    ReduceBlocks(src, stride_, width_ * 2, height_, kReduction, chroma, 2, rowSums_.data());
  }
  for (LowPlane* plane : {&lowLuma_, &lowU_, &lowV_}) {
    BoxBlurPlane(plane->samples.data(), plane->columns, plane->rows, plane->columns, kBlurRadius,
                 kBlurPasses, blurScratch_.data(), columnSums_.data());
  }
  // Both row stores were filled from the planes that have just changed; rows left from the
  // previous frame would show its background.
  lumaRows_.Forget();
  chromaRows_.Forget();
}

// Scales the small plane up one row at a time: RowMixFor picks the small rows for y, and the
// lambda widens a small row when asked. The result lies in backgroundRow_, which the other Blurred
// functions share, so it must be used before the next such call.
const uint8_t* BackgroundCompositor::BlurredLumaRow(int32_t y) {
  const LowPlane& plane = lowLuma_;
  lumaRows_.Put(
      RowMixFor(y, kReduction, plane.rows),
      [&](int32_t row, uint8_t* out) {
        ExpandRow(&plane.samples[static_cast<size_t>(row) * plane.columns], plane.columns,
                  kReduction, 0, width_, out, 1);
      },
      backgroundRow_.data());
  return backgroundRow_.data();
}

const uint8_t* BackgroundCompositor::BlurredChromaRow(int32_t chromaRow) {
  chromaRows_.Put(
      RowMixFor(chromaRow, kReduction / 2, lowU_.rows),
      [&](int32_t row, uint8_t* out) {
        size_t at = static_cast<size_t>(row) * lowU_.columns;
        // U goes to the even bytes and V to the odd ones, giving NV12's interleaved order
        // directly.
        ExpandRow(&lowU_.samples[at], lowU_.columns, kReduction / 2, 0, width_ / 2, out, 2);
        ExpandRow(&lowV_.samples[at], lowV_.columns, kReduction / 2, 0, width_ / 2, out + 1, 2);
      },
      backgroundRow_.data());
  return backgroundRow_.data();
}

// Widens luma and chroma into one packed row, so a single row store and a single vertical mix
// serve all channels, and chromaRows_ is not used for YUY2.
const uint8_t* BackgroundCompositor::BlurredYuy2Row(int32_t y) {
  // All three small planes have the same rows here.
  lumaRows_.Put(
      RowMixFor(y, kReduction, lowLuma_.rows),
      [&](int32_t row, uint8_t* out) {
        size_t luma = static_cast<size_t>(row) * lowLuma_.columns;
        size_t chroma = static_cast<size_t>(row) * lowU_.columns;
        ExpandRow(&lowLuma_.samples[luma], lowLuma_.columns, kReduction, 0, width_, out, 2);
        ExpandRow(&lowU_.samples[chroma], lowU_.columns, kReduction / 2, 0, width_ / 2, out + 1, 4);
        ExpandRow(&lowV_.samples[chroma], lowV_.columns, kReduction / 2, 0, width_ / 2, out + 3, 4);
      },
      backgroundRow_.data());
  return backgroundRow_.data();
}

// Writes one output row; span and bytes count bytes, not pixels. The background pointer may be
// null only for kPerson, the one case that does not read it.
void BackgroundCompositor::PutRow(RowCoverage coverage, PixelSpan span, const uint8_t* person,
                                  const uint8_t* background, const uint8_t* byteMask, int32_t bytes,
                                  uint8_t* out) {
  switch (coverage) {
    case RowCoverage::kPerson:
      // When composing in place the person's row is already there, and memcpy must not be given
      // overlapping ranges.
      if (out != person) std::memcpy(out, person, static_cast<size_t>(bytes));
      break;
    case RowCoverage::kBackground:
      std::memcpy(out, background, static_cast<size_t>(bytes));
      break;
    case RowCoverage::kPartial:
      // With 1280 bytes and a span of 400 to 720, this copies 400 background bytes, blends 320 and
      // copies the last 560.
      std::memcpy(out, background, static_cast<size_t>(span.begin));
      BlendRow(person + span.begin, background + span.begin, byteMask + span.begin,
               span.end - span.begin, out + span.begin);
      std::memcpy(out + span.end, background + span.end, static_cast<size_t>(bytes - span.end));
      break;
  }
}

// Works through two luma rows and then the chroma row they share. The chroma follows the even
// row's mask alone.
void BackgroundCompositor::ComposeNv12(const uint8_t* src, uint8_t* dst) {
  const int64_t uvOffset = static_cast<int64_t>(stride_) * height_;
  for (int32_t chromaRow = 0; chromaRow < height_ / 2; ++chromaRow) {
    RowCoverage evenCoverage = RowCoverage::kBackground;
    PixelSpan evenSpan{0, 0};
    for (int32_t y = 2 * chromaRow; y < 2 * chromaRow + 2; ++y) {
      bool even = y % 2 == 0;
      // The even row's mask has a buffer of its own because the chroma step still needs it after
      // the odd row has been computed.
      uint8_t* rowMask = even ? evenRowMask_.data() : pixelMask_.data();
      PixelSpan span{0, 0};
      RowCoverage coverage = mask_.Row(y, rowMask, &span);
      if (even) {
        evenCoverage = coverage;
        evenSpan = span;
      }
      const uint8_t* backdrop = nullptr;
      if (coverage != RowCoverage::kPerson) {
        if (backdrop_ == Backdrop::kColour) {
          backdrop = colourRows_.data();
        } else if (backdrop_ == Backdrop::kImage) {
          // The picture is packed, so its rows advance by width_, while the video's rows advance
          // by stride_.
          backdrop = imageFrame_.data() + static_cast<int64_t>(y) * width_;
        } else {
          backdrop = BlurredLumaRow(y);
        }
      }
      PutRow(coverage, span, src + static_cast<int64_t>(y) * stride_, backdrop, rowMask, width_,
             dst + static_cast<int64_t>(y) * stride_);
    }

    const uint8_t* backdrop = nullptr;
    // The backdrop stays null for a row that is all person, which also saves the work of scaling
    // up the blur.
    if (evenCoverage != RowCoverage::kPerson) {
      if (backdrop_ == Backdrop::kColour) {
        backdrop = colourRows_.data() + width_;
      } else if (backdrop_ == Backdrop::kImage) {
        backdrop = imageFrame_.data() + static_cast<int64_t>(width_) * height_ +
                   static_cast<int64_t>(chromaRow) * width_;
      } else {
        backdrop = BlurredChromaRow(chromaRow);
      }
    }
    // Chroma pair i sits on pixels 2i and 2i + 1, and bytes 2i and 2i + 1.
    PixelSpan chromaSpan = evenSpan;
    // A span of 400 to 720 covers 160 chroma pairs and fills mask bytes 400 to 719. The bounds
    // must be even, or the pairs would be split.
    if (evenCoverage == RowCoverage::kPartial) {
      ChromaMaskNv12(evenRowMask_.data() + chromaSpan.begin,
                     (chromaSpan.end - chromaSpan.begin) / 2, byteMask_.data() + chromaSpan.begin);
    }
    const int64_t rowOffset = uvOffset + static_cast<int64_t>(chromaRow) * stride_;
    PutRow(evenCoverage, chromaSpan, src + rowOffset, backdrop, byteMask_.data(), width_,
           dst + rowOffset);
  }
}

void BackgroundCompositor::ComposeYuy2(const uint8_t* src, uint8_t* dst) {
  const int32_t rowBytes = width_ * 2;
  for (int32_t y = 0; y < height_; ++y) {
    PixelSpan span{0, 0};
    RowCoverage coverage = mask_.Row(y, pixelMask_.data(), &span);
    const uint8_t* backdrop = nullptr;
    if (coverage != RowCoverage::kPerson) {
      if (backdrop_ == Backdrop::kColour) {
        backdrop = colourRows_.data();
      } else if (backdrop_ == Backdrop::kImage) {
        backdrop = imageFrame_.data() + static_cast<int64_t>(y) * rowBytes;
      } else {
        backdrop = BlurredYuy2Row(y);
      }
    }
    // Two bytes per pixel: a span of 400 to 720 pixels becomes bytes 800 to 1440, or 160 groups of
    // four. An even first pixel is needed for the mask to start on a whole group.
    PixelSpan byteSpan{span.begin * 2, span.end * 2};
    if (coverage == RowCoverage::kPartial) {
      ByteMaskYuy2(pixelMask_.data() + byteSpan.begin / 2, (byteSpan.end - byteSpan.begin) / 4,
                   byteMask_.data() + byteSpan.begin);
    }
    const int64_t rowOffset = static_cast<int64_t>(y) * stride_;
    PutRow(coverage, byteSpan, src + rowOffset, backdrop, byteMask_.data(), rowBytes,
           dst + rowOffset);
  }
}

}  // namespace vxa::samples
