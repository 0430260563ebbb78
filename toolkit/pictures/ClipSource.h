#ifndef VXA_TOOLKIT_PICTURES_CLIPSOURCE_H_
#define VXA_TOOLKIT_PICTURES_CLIPSOURCE_H_

#include <cstdint>
#include <vector>

#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

// What a clip that drew its own picture knows of it; footage knows nothing.
struct ClipTruth {
  struct Head {
    int figure;    // From 1, as in |figures|.
    PixelBox box;  // Face and hair; it may reach past the frame's edges.
  };
  // One byte a pixel, rows top to bottom: 0 where the background shows,
  // else the number of the figure drawn there (from 1, the same figure the
  // same number in every frame).
  std::vector<uint8_t> figures;
  std::vector<Head> heads;  // Of the figures in view.
};

// One picture of the clip with the faces a host's detector would report.
struct ClipFrame {
  RgbImage picture;
  std::vector<PixelBox> faces;
  bool hasTruth = false;
  ClipTruth truth;
};

class ClipSource {
 public:
  virtual ~ClipSource() = default;
  // Fills |frame| with the next picture at the clip's size; false at the end.
  virtual bool Next(ClipFrame* frame) = 0;
  // Frames the clip has, or 0 when it goes on for as long as it is asked.
  [[nodiscard]] virtual int Length() const { return 0; }
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLKIT_PICTURES_CLIPSOURCE_H_
