// Bilinear crop-and-scale of NV12 frames, both planes, with explicit strides.
//
//   Nv12CropScaler scaler;
//   scaler.Reserve(1920, 1920);                    // once, outside the frame loop
//   scaler.Scale(source, crop, destination);       // per frame, no allocation
#ifndef VXA_SAMPLES_ENGINES_COMMON_NV12CROPSCALER_H_
#define VXA_SAMPLES_ENGINES_COMMON_NV12CROPSCALER_H_

#include <cstdint>
#include <vector>

#include "engines/PixelRect.h"
#include "samples/engines/common/FrameViews.h"

namespace vxa::samples {

class Nv12CropScaler {
 public:
  // Makes room for sources up to |maxSourceWidth| and outputs up to
  // |maxOutputWidth| pixels wide. Allocates.
  void Reserve(int32_t maxSourceWidth, int32_t maxOutputWidth);

  // Fills |dst| with |crop| (inclusive corners in source pixels, clamped into
  // the source) scaled to dst's size. Sample centres map onto each other, so
  // a crop of the whole frame into a frame of the same size is a copy. The
  // frames must not overlap. Returns false, writing nothing, when a size
  // exceeds what Reserve made room for or a view is empty.
  bool Scale(const ConstNv12View& src, const PixelRect& crop, const Nv12View& dst);

 private:
  std::vector<int32_t> index_;
  std::vector<uint16_t> weight_;
  std::vector<uint8_t> firstRow_;  // Source rows scaled across.
  std::vector<uint8_t> secondRow_;
  int32_t maxSourceWidth_ = 0;
  int32_t maxOutputWidth_ = 0;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_NV12CROPSCALER_H_
