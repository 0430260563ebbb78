#ifndef VXA_TOOLKIT_PICTURES_SYNTHETICCLIP_H_
#define VXA_TOOLKIT_PICTURES_SYNTHETICCLIP_H_

// The built-in clip: a brick wall with up to three people seen from the chest
// up (shoulders and a torso down out of the picture, as a webcam frames them)
// that move, come and go. Each face is a bright skin-toned ellipse filling its
// reported rectangle exactly, and nothing else in the picture is that bright,
// so a face can be found again in a processed frame by its brightness.
// Every frame carries its truth: which figure each pixel shows, and each
// figure's head.

#include "toolkit/pictures/ClipSource.h"

namespace vxa::simulator {

// Luma (BT.601, limited range) above which a pixel belongs to a face; the
// skin sits well above it and everything else well below.
constexpr int kFaceLumaThreshold = 185;

class SyntheticClip : public ClipSource {
 public:
  SyntheticClip(int width, int height);
  bool Next(ClipFrame* frame) override;

 private:
  RgbImage wall_;
  RgbImage silhouettes_;  // Figure numbers drawn as grey levels, reused.
  int frameIndex_ = 0;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLKIT_PICTURES_SYNTHETICCLIP_H_
