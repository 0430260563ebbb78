#include "tests/simulator/SimulatorRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

const char* SharedRunFolder() {
  const char* folder = std::getenv("VXA_SIMULATOR_SHARED_RUN");
  return folder != nullptr && folder[0] != '\0' ? folder : nullptr;
}

}  // namespace

std::string SharedOutFolder(const std::string& own) {
  const char* shared = SharedRunFolder();
  return shared != nullptr ? shared : own;
}

RunResult RunSimulatorOnce(const std::vector<std::string>& args) {
  const char* shared = SharedRunFolder();
  if (shared == nullptr) return RunSimulator(args);
  const std::filesystem::path folder = std::filesystem::u8path(shared);
  // Written last, so it says the whole run is there.
  const std::filesystem::path exitCode = folder / "test-run-exit-code";
  if (std::filesystem::exists(exitCode)) {
    return {std::stoi(ReadFile(exitCode)), ReadFile(folder / "test-run-out"),
            ReadFile(folder / "test-run-err")};
  }
  const RunResult run = RunSimulator(args);
  WriteFile(folder / "test-run-out", run.out);
  WriteFile(folder / "test-run-err", run.err);
  WriteFile(exitCode, std::to_string(run.exitCode));
  return run;
}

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
