#ifndef VXA_TOOLKIT_PICTURES_CLIPSOURCE_H_
#define VXA_TOOLKIT_PICTURES_CLIPSOURCE_H_

#include <vector>

#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

// One picture of the clip with the faces a host's detector would report.
struct ClipFrame {
  RgbImage picture;
  std::vector<PixelBox> faces;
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
