#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CHECKFORMATS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CHECKFORMATS_H_

// The formats each engine is checked with, as the library hands them over,
// and how many progress steps its checks take.

#include <vector>

#include "engines/FrameFormat.h"
#include "tools/vxa-engine-check/EngineModule.h"
#include "tools/vxa-engine-check/Options.h"

namespace vxa::enginecheck {

std::vector<FrameFormat> FormatsFor(EngineKind kind, const Options& options);
int StepsFor(EngineKind kind, const Options& options);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CHECKFORMATS_H_
