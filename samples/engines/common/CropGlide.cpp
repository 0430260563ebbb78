#include "samples/engines/common/CropGlide.h"

#include <algorithm>
#include <cmath>

namespace vxa::samples {
namespace {

// Speeds are shares of the frame's width per frame: the centre crosses half
// the frame in under a second, the zoom from whole to a third in about two.
constexpr double kCentreSpeed = 1.0 / 45;
constexpr double kWidthSpeed = 1.0 / 60;
constexpr double kRampFrames = 6;      // Frames from rest to full speed, and back.
constexpr double kZoomDeadZone = 1.2;  // Widths within this factor of the target's are fine.

bool InFrame(const PixelRect& face, int32_t width, int32_t height) {
  return face.right >= face.left && face.bottom >= face.top && face.right >= 0 &&
         face.bottom >= 0 && face.left < width && face.top < height;
}

}  // namespace

int32_t FaceMargin(int32_t width, int32_t height, const PixelRect* faces, uint32_t count) {
  int64_t largest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!InFrame(faces[i], width, height)) continue;
    int64_t side = std::max(static_cast<int64_t>(faces[i].right) - faces[i].left + 1,
                            static_cast<int64_t>(faces[i].bottom) - faces[i].top + 1);
    largest = std::max(largest, side);
  }
  return static_cast<int32_t>(std::min<int64_t>(largest / 2, std::max(width, height)));
}

int32_t CropHeightFor(int32_t cropWidth, int32_t width, int32_t height) {
  int64_t cropHeight = (static_cast<int64_t>(cropWidth) * height + width / 2) / width;
  return static_cast<int32_t>(std::clamp<int64_t>(cropHeight, 1, height));
}

PixelRect TargetCrop(int32_t width, int32_t height, const PixelRect* faces, uint32_t count) {
  int64_t left = width, top = height, right = -1, bottom = -1;
  for (uint32_t i = 0; i < count; ++i) {
    const PixelRect& face = faces[i];
    if (!InFrame(face, width, height)) continue;
    left = std::min<int64_t>(left, std::max(face.left, 0));
    top = std::min<int64_t>(top, std::max(face.top, 0));
    right = std::max<int64_t>(right, std::min(face.right, width - 1));
    bottom = std::max<int64_t>(bottom, std::min(face.bottom, height - 1));
  }
  if (right < 0) return PixelRect{0, 0, width - 1, height - 1};

  int64_t margin = FaceMargin(width, height, faces, count);
  left -= margin;
  top -= margin;
  right += margin;
  bottom += margin;
  int64_t boxWidth = right - left + 1;
  int64_t boxHeight = bottom - top + 1;

  // Widest of: the box, the box's height at the frame's aspect, a third of
  // the frame; then grow until the height covers the box too.
  int64_t cropWidth = std::max(boxWidth, (boxHeight * width + height - 1) / height);
  cropWidth = std::clamp<int64_t>(std::max<int64_t>(cropWidth, (width + 2) / 3), 1, width);
  while (cropWidth < width &&
         (CropHeightFor(static_cast<int32_t>(cropWidth), width, height) < boxHeight ||
          CropHeightFor(static_cast<int32_t>(cropWidth), width, height) < (height + 2) / 3)) {
    ++cropWidth;
  }
  int64_t cropHeight = CropHeightFor(static_cast<int32_t>(cropWidth), width, height);

  // Centred on the box, then pushed inside the frame.
  int64_t cropLeft = std::clamp<int64_t>((left + right + 1 - cropWidth) / 2, 0, width - cropWidth);
  int64_t cropTop =
      std::clamp<int64_t>((top + bottom + 1 - cropHeight) / 2, 0, height - cropHeight);
  return PixelRect{static_cast<int32_t>(cropLeft), static_cast<int32_t>(cropTop),
                   static_cast<int32_t>(cropLeft + cropWidth - 1),
                   static_cast<int32_t>(cropTop + cropHeight - 1)};
}

void CropGlide::Reset(int32_t width, int32_t height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  cropWidth_ = Axis{double(width_), 0};
  centreX_ = Axis{width_ / 2.0, 0};
  centreY_ = Axis{height_ / 2.0, 0};
  framesWithoutFaces_ = kHoldFrames + 1;
  moving_ = false;
}

void CropGlide::Axis::Advance(double goal, double maxSpeed, double maxAcceleration) {
  const double distance = goal - position;
  // The fastest speed from which the axis still stops at the goal.
  const double reachable = std::sqrt(2 * maxAcceleration * std::fabs(distance));
  double wanted = std::min({maxSpeed, reachable, std::fabs(distance)});
  wanted = distance < 0 ? -wanted : wanted;
  speed += std::clamp(wanted - speed, -maxAcceleration, maxAcceleration);
  const double next = position + speed;
  if ((goal - next) * distance <= 0 || std::fabs(goal - next) < 0.25) {
    position = goal;  // Landed, or would pass it: stop there.
    speed = 0;
  } else {
    position = next;
  }
}

bool CropGlide::CutsAFace(const PixelRect* faces, uint32_t count) const {
  const PixelRect window = Window();
  for (uint32_t i = 0; i < count; ++i) {
    const PixelRect& face = faces[i];
    if (!InFrame(face, width_, height_)) continue;
    if (std::max(face.left, 0) < window.left || std::max(face.top, 0) < window.top ||
        std::min(face.right, width_ - 1) > window.right ||
        std::min(face.bottom, height_ - 1) > window.bottom) {
      return true;
    }
  }
  return false;
}

bool CropGlide::Comfortable(const PixelRect& target, const PixelRect* faces, uint32_t count) const {
  const double targetWidth = static_cast<double>(target.right) - target.left + 1;
  const double ratio = cropWidth_.position / targetWidth;
  if (ratio > kZoomDeadZone || ratio < 1 / kZoomDeadZone) return false;
  // Half the margin may go before the window moves.
  const int32_t room = FaceMargin(width_, height_, faces, count) / 2;
  const PixelRect window = Window();
  for (uint32_t i = 0; i < count; ++i) {
    const PixelRect& face = faces[i];
    if (!InFrame(face, width_, height_)) continue;
    if (std::max(face.left - room, 0) < window.left || std::max(face.top - room, 0) < window.top ||
        std::min(face.right + room, width_ - 1) > window.right ||
        std::min(face.bottom + room, height_ - 1) > window.bottom) {
      return false;
    }
  }
  return true;
}

PixelRect CropGlide::Step(const PixelRect* faces, uint32_t count) {
  bool anyFace = false;
  for (uint32_t i = 0; i < count; ++i) anyFace |= InFrame(faces[i], width_, height_);
  framesWithoutFaces_ = anyFace ? 0 : std::min(framesWithoutFaces_ + 1, kHoldFrames + 1);

  const PixelRect target = TargetCrop(width_, height_, faces, anyFace ? count : 0);
  const double targetWidth = static_cast<double>(target.right) - target.left + 1;
  const double targetHeight = CropHeightFor(static_cast<int32_t>(targetWidth), width_, height_);
  bool hold = false;
  if (!anyFace) {
    hold = framesWithoutFaces_ <= kHoldFrames;  // The face may come back.
  } else if (!moving_) {
    hold = Comfortable(target, faces, count);
  }
  if (anyFace && CutsAFace(faces, count)) {
    // A face came in outside the window (or moved faster than the window
    // may): cut to the new framing, as an editor would, rather than cut off
    // the face while a pan catches up.
    centreX_ = Axis{target.left + targetWidth / 2, 0};
    centreY_ = Axis{target.top + targetHeight / 2, 0};
    cropWidth_ = Axis{targetWidth, 0};
    moving_ = false;
    return Window();
  }
  moving_ = !hold;

  const double centreSpeed = width_ * kCentreSpeed;
  const double widthSpeed = width_ * kWidthSpeed;
  const double goalX = hold ? centreX_.position : target.left + targetWidth / 2;
  const double goalY = hold ? centreY_.position : target.top + targetHeight / 2;
  const double goalWidth = hold ? cropWidth_.position : targetWidth;
  // Held axes still come to rest smoothly from the speed they had.
  centreX_.Advance(goalX + centreX_.speed * (hold ? kRampFrames / 2 : 0), centreSpeed,
                   centreSpeed / kRampFrames);
  centreY_.Advance(goalY + centreY_.speed * (hold ? kRampFrames / 2 : 0), centreSpeed,
                   centreSpeed / kRampFrames);
  cropWidth_.Advance(goalWidth + cropWidth_.speed * (hold ? kRampFrames / 2 : 0), widthSpeed,
                     widthSpeed / kRampFrames);
  cropWidth_.position = std::clamp(cropWidth_.position, 1.0, double(width_));
  if (moving_ && centreX_.speed == 0 && centreY_.speed == 0 && cropWidth_.speed == 0) {
    moving_ = false;  // Arrived: the faces must leave the comfortable region to move it again.
  }
  return Window();
}

int32_t CropGlide::MaxEdgeStep() const {
  // Centre step plus the whole width step (a window held at a frame edge
  // grows on one side only), plus rounding.
  const double step = width_ * (kCentreSpeed + kWidthSpeed);
  return static_cast<int32_t>(std::ceil(step)) + 2;
}

PixelRect CropGlide::Window() const {
  int32_t cropWidth = std::clamp(static_cast<int32_t>(std::lround(cropWidth_.position)), 1, width_);
  int32_t cropHeight = CropHeightFor(cropWidth, width_, height_);
  int64_t left = std::llround(centreX_.position - cropWidth / 2.0);
  int64_t top = std::llround(centreY_.position - cropHeight / 2.0);
  left = std::clamp<int64_t>(left, 0, width_ - cropWidth);
  top = std::clamp<int64_t>(top, 0, height_ - cropHeight);
  return PixelRect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                   static_cast<int32_t>(left + cropWidth - 1),
                   static_cast<int32_t>(top + cropHeight - 1)};
}

}  // namespace vxa::samples
