// The per-frame work of the sample background engine: finds the person from
// a segmentation of the frame (or, without one, from the faces) and puts a
// blur of the frame, a colour or a picture behind them, for NV12 and YUY2
// frames with any row size.
//
//   BackgroundCompositor compositor;
//   compositor.Configure(width, height, stride, fourcc);   // allocates
//   compositor.UseColour(RgbToYuvBt601(0, 128, 255));
//   compositor.Compose(src, dst, faces, count, person);    // per frame
#ifndef VXA_SAMPLES_ENGINES_BACKGROUND_BACKGROUNDCOMPOSITOR_H_
#define VXA_SAMPLES_ENGINES_BACKGROUND_BACKGROUNDCOMPOSITOR_H_

#include <cstdint>
#include <vector>

#include "engines/PixelRect.h"
#include "samples/engines/common/CoverScale.h"
#include "samples/engines/common/PersonMask.h"
#include "samples/engines/common/SegmentationMask.h"
#include "samples/engines/common/Upsample.h"
#include "toolkit/geometry/Bt601.h"

namespace vxa::samples {

using geometry::RgbToYuvBt601;
using geometry::Yuv;

// |image| scaled to cover a |width| x |height| frame in |fourcc| (NV12 or
// YUY2), rows packed; empty for another format. Allocates: runs off the
// frame path.
std::vector<uint8_t> RenderBackdrop(const RgbImage& image, int32_t width, int32_t height,
                                    uint32_t fourcc);

class BackgroundCompositor {
 public:
  // Takes a frame format. Returns false, and composes nothing until the next
  // Configure, for formats other than NV12 (even width and height) and YUY2
  // (even width), empty frames, rows shorter than the width and sides over
  // 16384. Starts with the blur.
  bool Configure(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc);
  [[nodiscard]] bool configured() const { return fourcc_ != 0; }

  void UseBlur() { backdrop_ = Backdrop::kBlur; }
  void UseColour(Yuv colour);
  // Renders |image| to cover the frame; the frame format must be set.
  void UseImage(const RgbImage& image);
  // Takes a picture already rendered for this format (RenderBackdrop) by
  // swapping it in: no allocation, and the previous one comes back in
  // |frame| to be freed by the caller. False, taking nothing, when its size
  // does not fit the format.
  bool SwapInImage(std::vector<uint8_t>* frame);
  // The picture last taken, again, without rendering it again; false when
  // there is none (a new format drops it).
  bool ShowImageAgain();
  [[nodiscard]] bool HoldsImage() const { return !imageFrame_.empty(); }

  // Writes |src| with its background replaced into |dst|, which may be |src|.
  // The person is where |person|, the model's output for |src|, says; with
  // none, around |faces| (in pixels of the frame).
  void Compose(const uint8_t* src, uint8_t* dst, const PixelRect* faces, uint32_t count,
               const PersonProbabilities* person = nullptr);

 private:
  enum class Backdrop { kBlur, kColour, kImage };

  void ComposeNv12(const uint8_t* src, uint8_t* dst);
  void ComposeYuy2(const uint8_t* src, uint8_t* dst);
  void ReduceLuma(const uint8_t* src);
  void ReduceChromaAndBlur(const uint8_t* src);
  // Writes one output row: the person where the mask says so, |background|
  // elsewhere. |span| is in bytes.
  void PutRow(RowCoverage coverage, PixelSpan span, const uint8_t* person,
              const uint8_t* background, const uint8_t* byteMask, int32_t bytes, uint8_t* out);
  // The blurred background of an NV12 luma row, an NV12 chroma row or a
  // YUY2 row, in |backgroundRow_|.
  const uint8_t* BlurredLumaRow(int32_t y);
  const uint8_t* BlurredChromaRow(int32_t chromaRow);
  const uint8_t* BlurredYuy2Row(int32_t y);

  Backdrop backdrop_ = Backdrop::kBlur;
  uint32_t fourcc_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t stride_ = 0;

  PersonMask mask_;
  SegmentationMask segmentation_;
  std::vector<uint8_t> pixelMask_;    // Mask of the current pixel row.
  std::vector<uint8_t> evenRowMask_;  // Mask of the last even row, for NV12 chroma.
  std::vector<uint8_t> byteMask_;     // The mask per byte of a row.
  std::vector<uint8_t> backgroundRow_;

  // Blur: quarter-size planes, and the rows expanded from them.
  struct LowPlane {
    std::vector<uint8_t> samples;
    int32_t columns = 1;
    int32_t rows = 1;
  };
  LowPlane lowLuma_, lowU_, lowV_;
  std::vector<uint8_t> blurScratch_;
  std::vector<uint32_t> columnSums_;
  std::vector<uint16_t> rowSums_;
  ExpandedRowPair lumaRows_, chromaRows_;

  std::vector<uint8_t> colourRows_;  // NV12: a Y row then a UV row; YUY2: one row.
  std::vector<uint8_t> imageFrame_;  // The picture in the frame's format, rows packed.
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_BACKGROUND_BACKGROUNDCOMPOSITOR_H_
