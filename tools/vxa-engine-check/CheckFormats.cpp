#include "tools/vxa-engine-check/CheckFormats.h"

#include <algorithm>

#include "tools/vxa-engine-check/ClipFrames.h"

namespace vxa::enginecheck {

// The library hands the framing engine packed NV12 frames only, the
// background engine also NV12 with padded rows: one size of those.
std::vector<FrameFormat> FormatsFor(EngineKind kind, const Options& options) {
  std::vector<FrameFormat> formats;
  for (const FrameSize& size : options.sizes) {
    if (kind == EngineKind::kFraming) {
      formats.push_back(PackedFormat(size.width, size.height, kVxaFourccNv12));
      continue;
    }
    for (uint32_t fourcc : options.fourccs)
      formats.push_back(PackedFormat(size.width, size.height, fourcc));
  }
  const bool nv12 = std::find(options.fourccs.begin(), options.fourccs.end(), kVxaFourccNv12) !=
                    options.fourccs.end();
  if (kind == EngineKind::kBackground && nv12) {
    const FrameSize& first = options.sizes.front();
    formats.push_back(PaddedNv12Format(first.width, first.height));
  }
  return formats;
}

int StepsFor(EngineKind kind, const Options& options) {
  const int formats = static_cast<int>(FormatsFor(kind, options).size());
  // Cycles, call orders, SetBackground data, then three steps per format.
  return 2 + (kind == EngineKind::kBackground ? 1 : 0) + 3 * formats + (options.strip ? 1 : 0);
}

}  // namespace vxa::enginecheck
