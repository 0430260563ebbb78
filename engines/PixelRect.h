#ifndef VXA_ENGINES_PIXELRECT_H_
#define VXA_ENGINES_PIXELRECT_H_

#include <cstdint>

namespace vxa {

// A rectangle in pixels of the source frame; right and bottom are inclusive,
// so the width is right - left + 1.
struct PixelRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

static_assert(sizeof(PixelRect) == 16, "engines see four packed int32 values");

}  // namespace vxa

#endif  // VXA_ENGINES_PIXELRECT_H_
