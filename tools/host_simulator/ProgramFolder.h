#ifndef VXA_TOOLS_HOST_SIMULATOR_PROGRAMFOLDER_H_
#define VXA_TOOLS_HOST_SIMULATOR_PROGRAMFOLDER_H_

// Where the simulator looks for the library when --library is not given:
// relative to its own file, so an installed copy finds the installed library
// whatever the prefix, and the build's copy finds the build's demo folder.

#include <string>
#include <vector>

namespace vxa::simulator {

// The absolute folder of the running program (UTF-8), or "" when the system
// does not say.
std::string ProgramFolder();

// The first of |candidates| (relative to |programFolder|) that holds the
// library's file, else the first candidate.
std::string ChooseLibraryFolder(const std::string& programFolder,
                                const std::vector<std::string>& candidates);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_PROGRAMFOLDER_H_
