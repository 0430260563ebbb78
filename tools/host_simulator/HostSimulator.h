#ifndef VXA_TOOLS_HOST_SIMULATOR_HOSTSIMULATOR_H_
#define VXA_TOOLS_HOST_SIMULATOR_HOSTSIMULATOR_H_

// A video host in one call: loads the library from a folder, runs a clip
// through it while switching the stored settings, and writes what came out.

#include <cstdio>
#include <string>

namespace vxa::simulator {

struct RunDefaults {
  std::string libraryDir;
  std::string outDir;
};

// The program's whole run; returns its exit code: 0 when the clip went
// through, 1 when something it needs fails, 2 for a bad command line. Errors
// are one line on |err|; the summary goes to |out|.
int RunHostSimulator(int argc, const char* const* argv, const RunDefaults& defaults, std::FILE* out,
                     std::FILE* err);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_HOSTSIMULATOR_H_
