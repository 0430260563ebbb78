/*
 * Mixes two byte rows by a per-byte mask, and expands per-pixel masks into the per-byte ones that
 * NV12 chroma and YUY2 rows need.
 */
#include "samples/engines/common/MaskBlend.h"

#include <cstring>

namespace vxa::samples {

void BlendRow(const uint8_t* person, const uint8_t* background, const uint8_t* mask, int32_t bytes,
              uint8_t* out) {
  for (int32_t i = 0; i < bytes; ++i) {
    uint32_t weight = mask[i] + (mask[i] >> 7);  // 0..256, so 255 keeps the person exactly.
    // The sum peaks at 255 * 256 + 128 = 65408, which shifts down to 255, so the cast cannot wrap.
    out[i] = static_cast<uint8_t>((person[i] * weight + background[i] * (256 - weight) + 128) >> 8);
  }
}

void ChromaMaskNv12(const uint8_t* pixelMask, int32_t pairs, uint8_t* byteMask) {
  for (int64_t i = 0; i < pairs; ++i) {
    byteMask[2 * i] = pixelMask[2 * i];
    byteMask[2 * i + 1] = pixelMask[2 * i];
  }
}

void ByteMaskYuy2(const uint8_t* pixelMask, int32_t pairs, uint8_t* byteMask) {
  for (int64_t i = 0; i < pairs; ++i) {
    // Both chroma bytes follow the left pixel: masks 10 and 200 become 10, 10, 200, 10.
    const uint8_t pair[4] = {pixelMask[2 * i], pixelMask[2 * i], pixelMask[2 * i + 1],
                             pixelMask[2 * i]};
    std::memcpy(byteMask + 4 * i, pair, sizeof pair);
  }
}

}  // namespace vxa::samples
