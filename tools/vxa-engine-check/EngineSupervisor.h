#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_ENGINESUPERVISOR_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_ENGINESUPERVISOR_H_

// Runs one engine's checks in a process of its own (this program again,
// see EngineChild.h) and collects its results, whatever the engine does:
// a call that does not return within the time limit ends the process and
// is named; so is a call that ends the process itself. The engine's stdout
// and stderr are the process's own, judged here and never shown as the
// checker's.

#include <functional>
#include <string>

#include "tools/vxa-engine-check/CheckRun.h"
#include "tools/vxa-engine-check/Options.h"

namespace vxa::enginecheck {

// Fills |run| (kind and path set) with every result; |progress| is told
// what runs now.
void SuperviseEngine(EngineRun& run, const Options& options,
                     const std::function<void(const std::string&)>& progress);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_ENGINESUPERVISOR_H_
