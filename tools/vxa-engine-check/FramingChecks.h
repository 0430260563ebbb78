#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_FRAMINGCHECKS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_FRAMINGCHECKS_H_

#include "tools/vxa-engine-check/CheckContext.h"

namespace vxa::enginecheck {

// At every format: the crop is inside the frame and not empty, faces are
// written only up to the count, and the crop of a still frame settles.
void RunFramingChecks(CheckContext& context);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_FRAMINGCHECKS_H_
