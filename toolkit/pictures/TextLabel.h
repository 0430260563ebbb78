#ifndef VXA_TOOLKIT_PICTURES_TEXTLABEL_H_
#define VXA_TOOLKIT_PICTURES_TEXTLABEL_H_

#include <string>

#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

// Height in pixels of one line of DrawLabel text at |scale|.
int LabelHeight(int scale);
// Short ASCII text with its top-left corner at (x, y), |scale| pixels per font
// pixel.
void DrawLabel(RgbImage* image, int x, int y, const std::string& text, int scale, Rgb colour);

}  // namespace vxa::simulator

#endif  // VXA_TOOLKIT_PICTURES_TEXTLABEL_H_
