#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_BACKGROUNDCHECKS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_BACKGROUNDCHECKS_H_

#include "tools/vxa-engine-check/CheckContext.h"

namespace vxa::enginecheck {

// At every format: in mode 2 the pixels far from the faces become the
// colour, in mode 3 they change; the faces stay as they came.
void RunBackgroundChecks(CheckContext& context);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_BACKGROUNDCHECKS_H_
