#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_TIMECHECKS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_TIMECHECKS_H_

#include "tools/vxa-engine-check/CheckContext.h"

namespace vxa::enginecheck {

// At every format: Process times against the 30 and 60 fps budgets, and its
// allocations where they are counted.
void RunProcessTimeChecks(CheckContext& context);
// From every call of the run: how long Start, Stop and SetBackground held
// frames back, and the exceptions. Call after every other check.
void ReportCallChecks(CheckContext& context);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_TIMECHECKS_H_
