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

// A run's |err| without the line saying the faces are found by the cascade,
// not the face models, which a build without the models writes on every run.
std::string WithoutTheCascadeNotice(const std::string& err);

// Where a run that several test processes share writes its output: the
// folder VXA_SIMULATOR_SHARED_RUN names (ctest sets it and empties it before
// each test run, tests/simulator/CMakeLists.txt), else |own|.
std::string SharedOutFolder(const std::string& own);

// RunSimulator with |args| (whose --out is SharedOutFolder), once per test
// run: the first test process runs it and keeps the result beside the
// output, later ones read that. Without VXA_SIMULATOR_SHARED_RUN it always
// runs. The processes sharing it must take turns.
RunResult RunSimulatorOnce(const std::vector<std::string>& args);

// Whether the demo folder holds the library and both engines.
bool DemoFolderHasEngines();

}  // namespace vxa::simulator::testing

#endif  // VXA_TESTS_SIMULATOR_SIMULATORRUN_H_
