#ifndef VXA_FRAMING_FACEMAPPING_H_
#define VXA_FRAMING_FACEMAPPING_H_

// The arithmetic that moves the host's face rectangles into source pixels for
// the framing engine and back into fractions of the engine's crop window.
//
//   PixelRect pixels = FaceToPixels(meta->faces[i], width, height);
//   ... the engine picks |crop| and may move |pixels| ...
//   MapFaceIntoCrop(pixels, crop, ScaleForCrop(crop, width, height), width, height,
//                   &meta->faces[i]);
//
// Every step is done in doubles in a fixed order so the results match the
// host's expectations bit for bit; do not reorder or fold the expressions.

#include <cstdint>

#include "VXASolution.h"
#include "engines/PixelRect.h"

namespace vxa {

// One Q31 unit: a value v stands for the fraction v / 2^31.
constexpr double kQ31Scale = 1.0 / 2147483648.0;

// Truncates toward zero. Values beyond the int32 range give INT32_MIN or
// INT32_MAX, NaN gives 0.
int32_t TruncateToInt32(double value);

// The low 16 bits of |value| as a signed 16-bit number, widened back.
int32_t NarrowTo16(int32_t value);

// Two's complement sums and differences that wrap instead of overflowing.
int32_t WrappingAdd(int32_t a, int32_t b);
int32_t WrappingSubtract(int32_t a, int32_t b);

// |face|'s edges in pixels of a |width| x |height| frame, right and bottom
// inclusive. The left/top edge and the width/height terms are each narrowed
// to 16 bits; right and bottom are built from the terms, not the host's right
// and bottom edges.
PixelRect FaceToPixels(const FaceRect& face, double width, double height);

// Frame size over crop size per axis, rounded to single precision. The crop
// size is taken as unsigned 32 bits, so an inverted crop gives a tiny factor
// and an empty one (right == left - 1) gives infinity, or NaN on a zero-sized
// frame.
struct CropScale {
  float x;
  float y;
};
CropScale ScaleForCrop(const PixelRect& crop, double width, double height);

// One pixel edge as a Q31 fraction of the crop window's extent along its axis.
int32_t PixelToCropFraction(int32_t pixel, int32_t cropOrigin, float scale, double frameExtent);

// Writes |face| into |entry| as Q31 fractions of |crop|, with no narrowing;
// entry->reserved is left alone.
void MapFaceIntoCrop(const PixelRect& face, const PixelRect& crop, CropScale scale, double width,
                     double height, FaceRect* entry);

}  // namespace vxa

#endif  // VXA_FRAMING_FACEMAPPING_H_
