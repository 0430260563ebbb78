/*
 * Computes each pixel's colour from its position as a fraction of the picture, so the scene keeps
 * its layout at different sizes. Layers are painted from back to front, each later test
 * overwriting the colour chosen before it.
 */
#include "tools/host_simulator/BackgroundPicture.h"

#include <cmath>

namespace vxa::simulator {
namespace {

uint8_t Mix(int from, int to, double t) { return static_cast<uint8_t>(from + (to - from) * t); }

}  // namespace

RgbImage MakeBackgroundPicture(int width, int height) {
  RgbImage picture(width, height);
  const double sunX = width * 0.7;
  const double sunY = height * 0.35;
  const double sunRadius = height * 0.12;
  for (int y = 0; y < height; ++y) {
    const double t = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      // Measured from the top, this ridge stays between 0.49 and 0.61 of the height and the nearer
      // one between 0.64 and 0.80, so they never cross.
      const double farHill = 0.55 + 0.06 * std::sin(u * 9.0 + 1.0);
      const double nearHill = 0.72 + 0.08 * std::sin(u * 5.0 + 2.5);
      Rgb colour = {Mix(40, 250, t / 0.6), Mix(60, 150, t / 0.6), Mix(150, 90, t / 0.6)};
      const double dx = x - sunX;
      const double dy = y - sunY;
      if (dx * dx + dy * dy < sunRadius * sunRadius) colour = {255, 236, 120};
      if (t > farHill) colour = {70, 110, 140};
      if (t > nearHill) colour = {Mix(40, 20, t), Mix(120, 70, t), Mix(50, 30, t)};
      picture.Set(x, y, colour);
    }
  }
  return picture;
}

}  // namespace vxa::simulator
