#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_ENTRYCHECKS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_ENTRYCHECKS_H_

#include "tools/vxa-engine-check/CheckContext.h"

namespace vxa::enginecheck {

// The two exports, a first engine, 100 create/destroy cycles, and no thread
// of an engine left running after its destroy. False when
// no engine can be made, so the other checks cannot run.
bool RunEntryChecks(CheckContext& context);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_ENTRYCHECKS_H_
