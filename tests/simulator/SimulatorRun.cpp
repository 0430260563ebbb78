#include "tests/simulator/SimulatorRun.h"

#include <cstdio>
#include <filesystem>

#include "tools/common/HostLibrary.h"
#include "tools/host_simulator/HostSimulator.h"

namespace vxa::simulator::testing {
namespace {

std::string ReadAll(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
  std::fclose(file);
  return text;
}

}  // namespace

RunResult RunSimulator(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"host_simulator"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const RunDefaults defaults = {VXA_DEMO_DIR, VXA_SIMULATOR_TEST_OUT};
  const int code = RunHostSimulator(static_cast<int>(argv.size()), argv.data(), defaults, out, err);
  return {code, ReadAll(out), ReadAll(err)};
}

bool DemoFolderHasEngines() {
  for (const char* name : {"VXASolution", "Orvex", "Brevane"}) {
    if (!std::filesystem::exists(
            std::filesystem::u8path(tools::LibraryPathIn(VXA_DEMO_DIR, name)))) {
      return false;
    }
  }
  return true;
}

}  // namespace vxa::simulator::testing
