// A frame of the built-in clip with one figure in it, in NV12, so that a
// person mask has a person's edges to refine.
#ifndef VXA_BENCHMARKS_FIGUREFRAME_H_
#define VXA_BENCHMARKS_FIGUREFRAME_H_

#include <cstdint>
#include <vector>

#include "toolkit/pictures/SyntheticClip.h"
#include "toolkit/pictures/YuvFrame.h"

namespace vxa::bench {

inline std::vector<uint8_t> FigureFrame(int32_t width, int32_t height) {
  simulator::SyntheticClip clip(width, height);
  simulator::ClipFrame frame;
  for (int n = 0; n <= 40; ++n) clip.Next(&frame);
  std::vector<uint8_t> nv12;
  simulator::RgbToFrame(frame.picture, simulator::PixelFormat::kNv12, &nv12);
  return nv12;
}

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_FIGUREFRAME_H_
