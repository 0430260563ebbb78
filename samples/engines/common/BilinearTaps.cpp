#include "samples/engines/common/BilinearTaps.h"

namespace vxa::samples {

void BuildBilinearTaps(int64_t first, int64_t step, int32_t count, int32_t sourceCount,
                       int32_t* index, uint16_t* weight) {
  const int64_t last = static_cast<int64_t>(sourceCount - 1) << 16;
  int64_t position = first;
  for (int32_t i = 0; i < count; ++i, position += step) {
    int64_t clamped = position < 0 ? 0 : (position > last ? last : position);
    auto whole = static_cast<int32_t>(clamped >> 16);
    auto fraction = static_cast<uint16_t>((clamped >> 8) & 0xFF);
    if (sourceCount >= 2 && whole >= sourceCount - 1) {
      whole = sourceCount - 2;  // The last sample, read as the second tap.
      fraction = 256;
    }
    index[i] = sourceCount >= 2 ? whole : 0;
    weight[i] = sourceCount >= 2 ? fraction : 0;
  }
}

TapLine SpreadOver(int64_t start, int64_t length, int32_t outputCount) {
  if (outputCount <= 0) return TapLine{start, 0};
  int64_t step = length / outputCount;
  // The centre of output sample i lands on start + (i + 0.5) * step; tap
  // positions count from source centres, which sit half a sample in.
  return TapLine{start + step / 2 - (1 << 15), step};
}

}  // namespace vxa::samples
