// Puts the person over the background, byte by byte, with the mask.
#ifndef VXA_SAMPLES_ENGINES_COMMON_MASKBLEND_H_
#define VXA_SAMPLES_ENGINES_COMMON_MASKBLEND_H_

#include <cstdint>

namespace vxa::samples {

// out[i] = background[i] where mask[i] is 0, person[i] where it is 255, and a
// mix between. |out| may be |person|.
void BlendRow(const uint8_t* person, const uint8_t* background, const uint8_t* mask, int32_t bytes,
              uint8_t* out);

// The mask of each byte of an NV12 chroma row (U,V pairs) from the mask of
// the pixel row above it: pair i takes pixel 2i's value.
void ChromaMaskNv12(const uint8_t* pixelMask, int32_t pairs, uint8_t* byteMask);

// The mask of each byte of a YUY2 row (Y0 U Y1 V per pixel pair).
void ByteMaskYuy2(const uint8_t* pixelMask, int32_t pairs, uint8_t* byteMask);

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_MASKBLEND_H_
