#ifndef VXA_TESTS_SIMULATOR_SIMULATORRUN_H_
#define VXA_TESTS_SIMULATOR_SIMULATORRUN_H_

#include <string>
#include <vector>

namespace vxa::simulator::testing {

struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the simulator in this process, as its command line would with |args|.
RunResult RunSimulator(const std::vector<std::string>& args);

// Whether the demo folder holds the library and both engines.
bool DemoFolderHasEngines();

}  // namespace vxa::simulator::testing

#endif  // VXA_TESTS_SIMULATOR_SIMULATORRUN_H_
