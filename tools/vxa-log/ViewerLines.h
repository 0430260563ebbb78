#ifndef VXA_TOOLS_VXALOG_VIEWERLINES_H_
#define VXA_TOOLS_VXALOG_VIEWERLINES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::logviewer {

// Every line the library writes starts with this.
extern const char kLibraryPrefix[];

// The lines to print for one debug output message of process |processId|:
// the message split at '\n' (a final '\n' or "\r\n" ends the last line), each
// line after the process id, and with |allProcesses| false only the lines
// that start with the library's prefix.
std::vector<std::string> LinesToPrint(uint32_t processId, const std::string& message,
                                      bool allProcesses);

}  // namespace vxa::logviewer

#endif  // VXA_TOOLS_VXALOG_VIEWERLINES_H_
