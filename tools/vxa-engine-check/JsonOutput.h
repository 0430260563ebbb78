#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_JSONOUTPUT_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_JSONOUTPUT_H_

#include <string>
#include <vector>

#include "tools/vxa-engine-check/CheckRun.h"

namespace vxa::enginecheck {

// |text| as a JSON string, quotes included.
std::string JsonString(const std::string& text);

// {"engines": [{"kind", "file", "checks": [{"id", "title", "verdict",
// "figure", "advice"}]}], "failed": N}; false when the file cannot be written.
bool WriteJson(const std::string& path, const std::vector<EngineRun>& runs);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_JSONOUTPUT_H_
