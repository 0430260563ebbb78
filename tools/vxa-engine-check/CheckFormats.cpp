#include "tools/vxa-engine-check/CheckFormats.h"

#include "tools/vxa-engine-check/ClipFrames.h"

namespace vxa::enginecheck {

// The library hands the framing engine NV12 frames only.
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
  return formats;
}

int StepsFor(EngineKind kind, const Options& options) {
  const int formats = static_cast<int>(FormatsFor(kind, options).size());
  // Cycles, call orders, SetBackground data, then three steps per format.
  return 2 + (kind == EngineKind::kBackground ? 1 : 0) + 3 * formats + (options.strip ? 1 : 0);
}

}  // namespace vxa::enginecheck
