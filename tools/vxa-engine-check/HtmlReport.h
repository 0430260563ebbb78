#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_HTMLREPORT_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_HTMLREPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vxa-engine-check/CheckRun.h"

namespace vxa::enginecheck {

std::string Base64(const std::vector<uint8_t>& bytes);

// One page that needs nothing else: first the overall verdict with the
// totals and a link to the first failure, the tool's version, the date, the
// command line and the engine files; then the table of each engine and its
// strip of input and output frames, the pictures inline as PNG data URIs.
// False when the file cannot be written.
bool WriteHtmlReport(const std::string& path, const Options& options,
                     const std::vector<EngineRun>& runs);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_HTMLREPORT_H_
