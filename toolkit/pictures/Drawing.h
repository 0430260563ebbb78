#ifndef VXA_TOOLKIT_PICTURES_DRAWING_H_
#define VXA_TOOLKIT_PICTURES_DRAWING_H_

// The few drawing operations the clip and the contact sheet need; everything
// is clipped to the image.

#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

void FillRect(RgbImage* image, PixelBox box, Rgb colour);
// The ellipse inscribed in |box|: its pixels reach every edge of the box.
void FillEllipse(RgbImage* image, PixelBox box, Rgb colour);
// An outline |thickness| pixels wide whose outer edge is |box|.
void DrawOutline(RgbImage* image, PixelBox box, int thickness, Rgb colour);
// Area-averaged scaling to |width| x |height|.
RgbImage Scaled(const RgbImage& source, int width, int height);
void Blit(RgbImage* target, const RgbImage& source, int x, int y);

}  // namespace vxa::simulator

#endif  // VXA_TOOLKIT_PICTURES_DRAWING_H_
