#include "samples/engines/common/CropGlide.h"

#include <algorithm>
#include <cmath>

namespace vxa::samples {
namespace {

constexpr double kEase = 0.3;       // Share of the remaining distance taken per frame.
constexpr double kLeastStep = 2.0;  // Pixels, so the last stretch does not crawl.
constexpr double kCentreStepShare = 1.0 / 20;
constexpr double kWidthStepShare = 1.0 / 20;

bool InFrame(const PixelRect& face, int32_t width, int32_t height) {
  return face.right >= face.left && face.bottom >= face.top && face.right >= 0 &&
         face.bottom >= 0 && face.left < width && face.top < height;
}

// Moves |value| towards |target| by kEase of the distance, at least
// kLeastStep and at most |maxStep|, landing on it once that close.
double Approach(double value, double target, double maxStep) {
  double distance = target - value;
  if (std::fabs(distance) <= kLeastStep) return target;
  double step = std::clamp(distance * kEase, -maxStep, maxStep);
  if (std::fabs(step) < kLeastStep) step = distance > 0 ? kLeastStep : -kLeastStep;
  return value + step;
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
  cropWidth_ = width_;
  centreX_ = width_ / 2.0;
  centreY_ = height_ / 2.0;
}

PixelRect CropGlide::Step(const PixelRect& target) {
  double targetWidth =
      std::clamp<double>(static_cast<double>(target.right) - target.left + 1, 1, width_);
  double targetHeight = CropHeightFor(static_cast<int32_t>(targetWidth), width_, height_);
  double targetX = target.left + targetWidth / 2;
  double targetY = target.top + targetHeight / 2;

  cropWidth_ = Approach(cropWidth_, targetWidth, width_ * kWidthStepShare);
  centreX_ = Approach(centreX_, targetX, width_ * kCentreStepShare);
  centreY_ = Approach(centreY_, targetY, height_ * kCentreStepShare);
  return Window();
}

int32_t CropGlide::MaxEdgeStep() const {
  // Centre step plus the whole width step (a window held at a frame edge
  // grows on one side only), plus rounding.
  double centre = std::max(width_, height_) * kCentreStepShare;
  double least = 2 * kLeastStep;  // Both steps at least kLeastStep on a small frame.
  return static_cast<int32_t>(std::ceil(std::max(centre + width_ * kWidthStepShare, least))) + 2;
}

PixelRect CropGlide::Window() const {
  int32_t cropWidth = std::clamp(static_cast<int32_t>(std::lround(cropWidth_)), 1, width_);
  int32_t cropHeight = CropHeightFor(cropWidth, width_, height_);
  int64_t left = std::llround(centreX_ - cropWidth / 2.0);
  int64_t top = std::llround(centreY_ - cropHeight / 2.0);
  left = std::clamp<int64_t>(left, 0, width_ - cropWidth);
  top = std::clamp<int64_t>(top, 0, height_ - cropHeight);
  return PixelRect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                   static_cast<int32_t>(left + cropWidth - 1),
                   static_cast<int32_t>(top + cropHeight - 1)};
}

}  // namespace vxa::samples
