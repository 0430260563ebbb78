// Where the framing sample puts its crop window, and how the window moves
// there from frame to frame like a camera operator would: it stays put while
// the faces sit well inside it, starts and stops gently, never moves faster
// than a bound, and after the faces have gone it waits before it pulls back.
// A face that shows up outside the window (a person stepping in) gets a cut
// to the new framing at once, never a face cut off while a pan catches up.
//
//   CropGlide glide;
//   glide.Reset(width, height);                 // at Start
//   PixelRect crop = glide.Step(faces, count);  // every frame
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

class CropGlide {
 public:
  // Frames the window holds still after the last face has gone (a second at
  // 30 frames a second) before it glides out to the whole frame.
  static constexpr int32_t kHoldFrames = 30;

  // Puts the window on the whole frame. |width| and |height| must be >= 1.
  void Reset(int32_t width, int32_t height);

  // Advances one frame with this frame's faces (pixels of the frame) and
  // returns the window for it, at the frame's aspect and inside the frame.
  PixelRect Step(const PixelRect* faces, uint32_t count);

  // No edge of the window moves further than this from one Step to the next,
  // unless a face lay outside the window (a cut).
  [[nodiscard]] int32_t MaxEdgeStep() const;

 private:
  // One quantity that moves with bounded speed and acceleration.
  struct Axis {
    double position = 0;
    double speed = 0;
    // Moves towards |goal|, easing in and out; never past it.
    void Advance(double goal, double maxSpeed, double maxAcceleration);
  };

  [[nodiscard]] PixelRect Window() const;
  // Whether the faces lie inside the window with part of their margin, at
  // about the zoom the target asks for: then the window need not move.
  bool Comfortable(const PixelRect& target, const PixelRect* faces, uint32_t count) const;
  // Whether some face reaches out of the window.
  bool CutsAFace(const PixelRect* faces, uint32_t count) const;

  int32_t width_ = 1;
  int32_t height_ = 1;
  Axis centreX_, centreY_, cropWidth_;
  int32_t framesWithoutFaces_ = 0;
  bool moving_ = false;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_CROPGLIDE_H_
