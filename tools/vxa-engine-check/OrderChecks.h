#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_ORDERCHECKS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_ORDERCHECKS_H_

#include "tools/vxa-engine-check/CheckContext.h"

namespace vxa::enginecheck {

// The call orders the library makes: a run, a restart with the same and a
// new format, two Stops in a row; for the background engine every form of
// SetBackground data and SetBackground while frames flow.
void RunOrderChecks(CheckContext& context);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_ORDERCHECKS_H_
