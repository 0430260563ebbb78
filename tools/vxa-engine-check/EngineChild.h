#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_ENGINECHILD_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_ENGINECHILD_H_

// The process that runs one engine's checks for the checker: every call
// into the engine, every result and what the report shows go over the
// channel as they happen, so that the checker can report the call that
// never returned or ended this process.

#include "tools/vxa-engine-check/Options.h"

namespace vxa::enginecheck {

// Runs the checks of the one engine |options| name; the exit status.
int RunEngineChild(const Options& options);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_ENGINECHILD_H_
