// host_simulator: a video host on the command line. See --help.
#include <cstdio>

#include "tools/host_simulator/HostSimulator.h"
#include "tools/host_simulator/ProgramFolder.h"

int main(int argc, char** argv) {
  // The installed layout first, then the build's demo folder.
  const std::string libraryDir = vxa::simulator::ChooseLibraryFolder(
      vxa::simulator::ProgramFolder(), {VXA_LIBRARY_FROM_PROGRAM, VXA_DEMO_FROM_PROGRAM});
  const vxa::simulator::RunDefaults defaults = {libraryDir, "host-simulator-out"};
  return vxa::simulator::RunHostSimulator(argc, argv, defaults, stdout, stderr);
}
