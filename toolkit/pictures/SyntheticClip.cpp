#include "toolkit/pictures/SyntheticClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/pictures/Drawing.h"

namespace vxa::simulator {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Motion is defined per 1/30 s of clip time whatever the pacing, so a run at
// any --fps shows the same pictures.
constexpr double kClipFramesPerSecond = 30.0;
constexpr double kCycleSeconds = 8.0;

constexpr Rgb kSkin = {250, 212, 180};
constexpr Rgb kNeck = {170, 120, 95};
constexpr Rgb kFeature = {90, 50, 45};

struct Interval {
  double from;
  double to;
};

// The colours one figure is drawn in: its own on the picture, its number
// in every part on the silhouettes.
struct Paint {
  Rgb shirt;
  Rgb neck;
  Rgb hair;
  Rgb skin;
  Rgb feature;
  bool lit;  // Shaded as light falls on a rounded body; off for the truth.
};

Paint Silhouette(int number) {
  const auto level = static_cast<uint8_t>(number);
  const Rgb grey = {level, level, level};
  return {grey, grey, grey, grey, grey, false};
}

struct Figure {
  double laneX;   // Centre, as a fraction of the width.
  double swingX;  // Sideways amplitude, fraction of the width.
  double periodSeconds;
  double phase;
  Rgb shirt;
  Rgb hair;
  Interval visible[2];  // Seconds within each cycle.
};

// Shirts in colours the bricks do not have: one in the wall's own red or
// green is lost against it.
const Figure kFigures[] = {
    {0.50, 0.12, 5.0, 0.0, {40, 70, 140}, {60, 40, 25}, {{0.0, 8.0}, {0.0, 0.0}}},
    {0.17, 0.04, 3.0, 1.0, {120, 40, 130}, {25, 20, 20}, {{1.5, 4.0}, {5.5, 7.5}}},
    {0.83, 0.04, 4.0, 2.0, {30, 130, 55}, {110, 70, 30}, {{2.5, 3.5}, {4.5, 7.0}}},
};

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

uint8_t Shade(int value, int delta) {
  const int v = value + delta;
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Bricks of varied muted colours with a little grain: plenty of detail for a
// blur to remove, and all of it darker than skin.
RgbImage MakeWall(int width, int height) {
  RgbImage wall(width, height);
  const int brickHeight = height / 24 > 6 ? height / 24 : 6;
  const int brickWidth = brickHeight * 5 / 2;
  const Rgb palette[] = {{120, 60, 50}, {135, 75, 55}, {100, 55, 50}, {90, 90, 100}, {70, 95, 90}};
  for (int y = 0; y < height; ++y) {
    const int row = y / brickHeight;
    const int offset = (row % 2) * brickWidth / 2;
    const double darken = 1.0 - 0.35 * y / height;
    for (int x = 0; x < width; ++x) {
      const int column = (x + offset) / brickWidth;
      const bool mortar = y % brickHeight < 2 || (x + offset) % brickWidth < 2;
      const uint32_t brick = Hash(static_cast<uint32_t>(row * 7919 + column));
      const Rgb base = mortar ? Rgb{115, 112, 105} : palette[brick % 5];
      const int grain = static_cast<int>(Hash(static_cast<uint32_t>(y * width + x)) % 17) - 8;
      wall.Set(x, y,
               {Shade(static_cast<int>(base.r * darken), grain),
                Shade(static_cast<int>(base.g * darken), grain),
                Shade(static_cast<int>(base.b * darken), grain)});
    }
  }
  return wall;
}

bool IsVisible(const Figure& figure, double seconds) {
  const double inCycle = std::fmod(seconds, kCycleSeconds);
  for (const Interval& interval : figure.visible) {
    if (inCycle >= interval.from && inCycle < interval.to) return true;
  }
  return false;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Rounded shoulders |shoulderHeight| deep over a torso that runs out of the
// bottom of the picture, as a webcam frames someone in front of it; lit from
// the front, so brightest down the middle and darker towards the arms.
void DrawBody(RgbImage* picture, double centreX, double halfWidth, int top, int shoulderHeight,
              const Paint& paint) {
  const double radiusY = shoulderHeight / 2.0;
  const double middleY = top + radiusY;
  for (int x = Round(centreX - halfWidth); x < Round(centreX + halfWidth); ++x) {
    const double across = std::min(1.0, std::fabs(x + 0.5 - centreX) / halfWidth);
    const int shoulder = Round(middleY - radiusY * std::sqrt(1.0 - across * across));
    const double light = paint.lit ? 1.15 - 0.45 * across * across : 1.0;
    const Rgb shirt = {Shade(static_cast<int>(paint.shirt.r * light), 0),
                       Shade(static_cast<int>(paint.shirt.g * light), 0),
                       Shade(static_cast<int>(paint.shirt.b * light), 0)};
    FillRect(picture, {x, shoulder, x + 1, picture->height}, shirt);
  }
}

// Draws one figure and returns its face rectangle.
PixelBox DrawFigure(RgbImage* picture, const Figure& figure, const Paint& paint, double seconds) {
  const int w = picture->width;
  const int h = picture->height;
  const double angle = 2 * kPi * seconds / figure.periodSeconds + figure.phase;
  const double scale = 1.0 + 0.08 * std::sin(angle * 0.7);
  const double faceHeight = 0.22 * h * scale;
  const double faceWidth = 0.76 * faceHeight;
  const double centreX = w * (figure.laneX + figure.swingX * std::sin(angle));
  const double top = h * (0.24 + 0.03 * std::sin(angle * 1.3));

  const PixelBox face = {Round(centreX - faceWidth / 2), Round(top), Round(centreX + faceWidth / 2),
                         Round(top + faceHeight)};
  const int fw = face.right - face.left;
  const int fh = face.bottom - face.top;
  const int neckTop = face.bottom - fh / 8;
  const int shouldersTop = face.bottom + fh / 6;
  DrawBody(picture, centreX, 1.6 * fw, shouldersTop, fh, paint);
  FillRect(picture,
           {Round(centreX - 0.2 * fw), neckTop, Round(centreX + 0.2 * fw), shouldersTop + fh / 8},
           paint.neck);
  FillEllipse(picture,
              {face.left - fw / 16, face.top - fh / 8, face.right + fw / 16, face.top + fh * 3 / 5},
              paint.hair);
  const int eyeY = face.top + fh * 2 / 5;
  // Ears in the face's shade, so only the face itself is as bright as skin.
  const int earTop = eyeY - fh / 12;
  const int earBottom = eyeY + fh / 4;
  FillEllipse(picture, {face.left - fw / 10, earTop, face.left + fw / 10, earBottom}, paint.neck);
  FillEllipse(picture, {face.right - fw / 10, earTop, face.right + fw / 10, earBottom}, paint.neck);
  FillEllipse(picture, face, paint.skin);
  const int eyeW = fw / 8 > 1 ? fw / 8 : 1;
  const int eyeH = fh / 12 > 1 ? fh / 12 : 1;
  FillEllipse(picture, {face.left + fw / 4, eyeY, face.left + fw / 4 + eyeW, eyeY + eyeH},
              paint.feature);
  FillEllipse(picture, {face.right - fw / 4 - eyeW, eyeY, face.right - fw / 4, eyeY + eyeH},
              paint.feature);
  const int mouthY = face.top + fh * 7 / 10;
  FillEllipse(picture, {face.left + fw * 3 / 8, mouthY, face.right - fw * 3 / 8, mouthY + eyeH},
              paint.feature);
  return face;
}

// The head drawn around |face|: the face and the hair over it.
PixelBox HeadAround(PixelBox face) {
  const int fw = face.right - face.left;
  const int fh = face.bottom - face.top;
  return {face.left - fw / 16, face.top - fh / 8, face.right + fw / 16, face.bottom};
}

}  // namespace

SyntheticClip::SyntheticClip(int width, int height)
    : wall_(MakeWall(width, height)), silhouettes_(width, height) {}

bool SyntheticClip::Next(ClipFrame* frame) {
  const double seconds = frameIndex_++ / kClipFramesPerSecond;
  frame->picture = wall_;
  frame->faces.clear();
  std::fill(silhouettes_.pixels.begin(), silhouettes_.pixels.end(), uint8_t{0});
  ClipTruth& truth = frame->truth;
  truth.heads.clear();
  int number = 0;
  for (const Figure& figure : kFigures) {
    ++number;
    if (!IsVisible(figure, seconds)) continue;
    const Paint own = {figure.shirt, kNeck, figure.hair, kSkin, kFeature, true};
    const PixelBox face = DrawFigure(&frame->picture, figure, own, seconds);
    // The same shapes again, so the truth is the drawing itself.
    DrawFigure(&silhouettes_, figure, Silhouette(number), seconds);
    frame->faces.push_back(face);
    truth.heads.push_back({number, HeadAround(face)});
  }
  truth.figures.resize(static_cast<size_t>(silhouettes_.width) * silhouettes_.height);
  for (size_t i = 0; i < truth.figures.size(); ++i) truth.figures[i] = silhouettes_.pixels[i * 3];
  frame->hasTruth = true;
  return true;
}

}  // namespace vxa::simulator
