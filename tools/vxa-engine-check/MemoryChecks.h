#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_MEMORYCHECKS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_MEMORYCHECKS_H_

#include "tools/vxa-engine-check/CheckContext.h"

namespace vxa::enginecheck {

// Frames at every format with a guard page right after them, then right
// before them, src read-only: reads stay inside src, nothing is written
// into src, writes stay inside dst.
void RunMemoryCases(CheckContext& context);
// The three verdicts, from every fault of the run; call after every other
// check has run.
void ReportMemoryChecks(CheckContext& context);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_MEMORYCHECKS_H_
