#ifndef VXA_TOOLS_VXA_SETTINGS_TOOLPLATFORM_H_
#define VXA_TOOLS_VXA_SETTINGS_TOOLPLATFORM_H_

// What the tool needs from the system beyond the library's platform layer.

#include <string>
#include <vector>

namespace vxa::tools {

// The command-line arguments after the program name, in UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Has |callback| run, on a thread of its own, when the user interrupts the
// tool (Ctrl+C, SIGINT, SIGTERM). Call before starting other threads.
void CallOnInterrupt(void (*callback)());

// Writes UTF-8 |text| to standard output and flushes it.
void PrintLine(const std::string& text);

}  // namespace vxa::tools

#endif  // VXA_TOOLS_VXA_SETTINGS_TOOLPLATFORM_H_
