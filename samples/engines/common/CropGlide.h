// Where the framing sample puts its crop window, and how the window glides
// there from frame to frame.
//
//   CropGlide glide;
//   glide.Reset(width, height);                               // at Start
//   PixelRect crop = glide.Step(TargetCrop(width, height, faces, count));
#ifndef VXA_SAMPLES_ENGINES_COMMON_CROPGLIDE_H_
#define VXA_SAMPLES_ENGINES_COMMON_CROPGLIDE_H_

#include <cstdint>

#include "engines/PixelRect.h"

namespace vxa::samples {

// The margin kept around the faces on every side: half the larger side of
// the largest face that lies at least partly in the frame; 0 without faces.
int32_t FaceMargin(int32_t width, int32_t height, const PixelRect* faces, uint32_t count);

// The crop height that gives a crop |cropWidth| wide the frame's aspect.
int32_t CropHeightFor(int32_t cropWidth, int32_t width, int32_t height);

// The window the framing sample aims for: around every face's part inside the
// frame plus FaceMargin, at the frame's aspect (height from CropHeightFor),
// at least a third of the frame on each axis and inside the frame. Faces
// wholly outside the frame or with right < left or bottom < top count as
// absent; with none, the whole frame. |width| and |height| must be >= 1.
PixelRect TargetCrop(int32_t width, int32_t height, const PixelRect* faces, uint32_t count);

// Moves the window towards a target with bounded speed: each frame the
// centre moves and the width changes by at most a twentieth of the frame,
// easing in as it nears the target, so a jump of the faces across the whole
// frame is followed within a second at 30 frames a second.
class CropGlide {
 public:
  // Puts the window on the whole frame. |width| and |height| must be >= 1.
  void Reset(int32_t width, int32_t height);

  // Advances one frame towards |target| and returns the window for this frame,
  // at the frame's aspect and inside the frame.
  PixelRect Step(const PixelRect& target);

  // No edge of the window moves further than this from one Step to the next.
  int32_t MaxEdgeStep() const;

 private:
  PixelRect Window() const;

  int32_t width_ = 1;
  int32_t height_ = 1;
  double centreX_ = 0.5;
  double centreY_ = 0.5;
  double cropWidth_ = 1;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_CROPGLIDE_H_
