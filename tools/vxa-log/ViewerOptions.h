#ifndef VXA_TOOLS_VXALOG_VIEWEROPTIONS_H_
#define VXA_TOOLS_VXALOG_VIEWEROPTIONS_H_

#include <cstdint>
#include <string>

namespace vxa::logviewer {

struct ViewerOptions {
  bool allProcesses = false;    // --all: every debug line, not only the library's.
  uint64_t maxLines = 0;        // --count N: stop after N lines; 0 runs until Ctrl+C.
  uint32_t timeoutSeconds = 0;  // --timeout S: stop after S seconds; 0 runs until Ctrl+C.
  uint32_t queueLines = 4096;   // --queue N: lines held while the output is slow.
  bool showHelp = false;
};

// Parses the command line (without the program name). Returns false with a
// one-line |error| for anything it does not understand.
bool ParseViewerOptions(int argc, const char* const* argv, ViewerOptions* options,
                        std::string* error);

extern const char kViewerUsage[];

}  // namespace vxa::logviewer

#endif  // VXA_TOOLS_VXALOG_VIEWEROPTIONS_H_
