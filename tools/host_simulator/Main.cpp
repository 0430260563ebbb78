// host_simulator: a video host on the command line. See --help.
#include <cstdio>

#include "tools/host_simulator/HostSimulator.h"

int main(int argc, char** argv) {
  const vxa::simulator::RunDefaults defaults = {VXA_DEMO_DIR, VXA_DEMO_OUT_DIR};
  return vxa::simulator::RunHostSimulator(argc, argv, defaults, stdout, stderr);
}
