/*
 * Calls the simulator's entry point inside the test process, with scratch files in place of its
 * two output streams, and returns the exit code with the text read back from them.
 * RunSimulatorOnce puts a cache of three files in front of that, in a folder named by the
 * environment, so that a run can be shared between processes. The cache is keyed by the folder
 * alone, not by the arguments.
 */
#include "tests/simulator/SimulatorRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/ScratchPath.h"
#include "toolkit/system/HostLibrary.h"
#include "tools/host_simulator/HostSimulator.h"

namespace vxa::simulator::testing {
namespace {

// One of the run's output streams: a file of this process's own. (A
// tmpfile needs the system's temporary folder set in the environment, which
// a Wine prefix may lack.)
class ScratchStream {
 public:
  explicit ScratchStream(const char* name)
      : path_(vxa::testing::ScratchPath(std::string("vxa-simulator-") + name)),
        file_(std::fopen(path_.string().c_str(), "w+b")) {}
  // The stream is closed before its file is removed, because Windows refuses to delete a file that
  // is still open. The error code overload keeps a failed removal from throwing out of a
  // destructor.
  ~ScratchStream() {
    if (file_ != nullptr) std::fclose(file_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchStream(const ScratchStream&) = delete;
  ScratchStream& operator=(const ScratchStream&) = delete;

  [[nodiscard]] std::FILE* get() const { return file_; }
  // Needs an open file, which RunSimulator checks for first. The rewind also flushes what was
  // written, and C requires such a step between writing and reading on a "w+b" stream.
  [[nodiscard]] std::string Text() const {
    std::string text;
    std::rewind(file_);
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file_)) > 0) text.append(buffer, got);
    return text;
  }

 private:
  // Declared before file_, since members are initialised in this order and the fopen uses the
  // path.
  std::filesystem::path path_;
  std::FILE* file_;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// An empty variable counts as unset, so both give null.
const char* SharedRunFolder() {
  const char* folder = std::getenv("VXA_SIMULATOR_SHARED_RUN");
  return folder != nullptr && folder[0] != '\0' ? folder : nullptr;
}

}  // namespace

std::string WithoutTheCascadeNotice(const std::string& err) {
  std::string kept;
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    // The end takes in the newline, so kept lines stay whole: "a\nb" splits into [0, 2) and [2,
    // 3), the last one without a newline.
    end = end == std::string::npos ? err.size() : end + 1;
    const std::string line = err.substr(start, end - start);
    if (line.find("faces found by the cascade") == std::string::npos) kept += line;
    start = end;
  }
  return kept;
}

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
  // A failing run is stored too, so later processes report the same failure instead of running
  // again.
  RunResult run = RunSimulator(args);
  WriteFile(folder / "test-run-out", run.out);
  WriteFile(folder / "test-run-err", run.err);
  WriteFile(exitCode, std::to_string(run.exitCode));
  return run;
}

RunResult RunSimulator(const std::vector<std::string>& args) {
  // The pointers borrow from |args|, which outlives the call. The first entry fills the program
  // name's place in argv.
  std::vector<const char*> argv = {"host_simulator"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const ScratchStream out("out");
  const ScratchStream err("err");
  if (out.get() == nullptr || err.get() == nullptr) return {-1, "", "cannot open a scratch file"};
  const RunDefaults defaults = {VXA_DEMO_DIR, VXA_SIMULATOR_TEST_OUT};
  const int code =
      RunHostSimulator(static_cast<int>(argv.size()), argv.data(), defaults, out.get(), err.get());
  // Both texts are copied out before the streams' destructors remove the files.
  return {code, out.Text(), err.Text()};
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
