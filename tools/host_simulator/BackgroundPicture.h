#ifndef VXA_TOOLS_HOST_SIMULATOR_BACKGROUNDPICTURE_H_
#define VXA_TOOLS_HOST_SIMULATOR_BACKGROUNDPICTURE_H_

#include "toolkit/pictures/Image.h"

namespace vxa::simulator {

// A landscape to put behind the person: evening sky, sun, two rows of hills.
// Nothing like the clip's wall, so a replaced background is plain to see.
RgbImage MakeBackgroundPicture(int width, int height);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_BACKGROUNDPICTURE_H_
