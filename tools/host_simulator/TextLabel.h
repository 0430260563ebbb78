#ifndef VXA_TOOLS_HOST_SIMULATOR_TEXTLABEL_H_
#define VXA_TOOLS_HOST_SIMULATOR_TEXTLABEL_H_

#include <string>

#include "tools/host_simulator/Image.h"

namespace vxa::simulator {

// Height in pixels of one line of DrawLabel text at |scale|.
int LabelHeight(int scale);
// Short ASCII text with its top-left corner at (x, y), |scale| pixels per font
// pixel.
void DrawLabel(RgbImage* image, int x, int y, const std::string& text, int scale, Rgb colour);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_TEXTLABEL_H_
