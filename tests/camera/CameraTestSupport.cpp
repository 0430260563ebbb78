#include "tests/camera/CameraTestSupport.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <string>

#include "settings/SettingsContract.h"
#include "toolkit/settings/SettingsWriter.h"
#include "toolkit/system/WaitUntil.h"

namespace vxa::testing {

std::unique_ptr<ChildProcess> StartCamera(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment) {
  std::vector<std::string> command = {VXA_CAMERA_PROGRAM};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return std::make_unique<ChildProcess>(command, environment);
}

std::vector<camera::PipeWireNode> NodesNamed(const std::string& name) {
  std::vector<camera::PipeWireNode> nodes;
  std::vector<camera::PipeWireNode> named;
  std::string ignored;
  if (!camera::ListPipeWireNodes(&nodes, &ignored)) return named;
  for (const camera::PipeWireNode& node : nodes) {
    if (node.name == name) named.push_back(node);
  }
  return named;
}

bool WaitForError(const ChildProcess& process, const std::string& text) {
  return tools::WaitUntil([&] { return process.Errors().find(text) != std::string::npos; },
                          std::chrono::seconds(30));
}

int Occurrences(const std::string& errors, const std::string& text) {
  int count = 0;
  for (size_t at = errors.find(text); at != std::string::npos; at = errors.find(text, at + 1)) {
    ++count;
  }
  return count;
}

void WriteSolution(uint32_t bits) {
  tools::WriteDwordValue(kSettingsKeyPath, kSolutionValue, bits);
}

void WriteColor(uint32_t rgb) { tools::WriteDwordValue(kBackgroundKeyPath, kColorValue, rgb); }

void CameraTest::SetUp() {
  // Read by this process's GStreamer and by the programs it starts; the
  // suppressions only where LeakSanitizer runs.
  setenv("GST_REGISTRY", VXA_CAMERA_TEST_REGISTRY, 1);
  // GLib is built without frame pointers: only the slow unwinder reaches the
  // library a leak comes from, which the suppressions name.
  setenv("LSAN_OPTIONS", "suppressions=" VXA_CAMERA_TEST_LSAN_SUPPRESSIONS ":print_suppressions=0",
         1);
  setenv("ASAN_OPTIONS", "fast_unwind_on_malloc=0", 1);
  setenv("TSAN_OPTIONS", "suppressions=" VXA_CAMERA_TEST_TSAN_SUPPRESSIONS, 1);
  // The store is this test program's own (VXA_SETTINGS_ROOT from CTest).
  WriteSolution(kSolutionOff);
  VXA_REQUIRE_PIPEWIRE(session_);
}

namespace {

// The last lines of a log of the PipeWire session, for a failed test: what
// the daemon and the session manager said while the camera and its reader
// met (or did not).
void PrintTail(const std::string& path) {
  constexpr size_t kLines = 30;
  std::ifstream log(path);
  if (!log) return;
  std::deque<std::string> last;
  for (std::string line; std::getline(log, line);) {
    last.push_back(line);
    if (last.size() > kLines) last.pop_front();
  }
  std::cerr << "--- " << path << " (last " << last.size() << " lines)\n";
  for (const std::string& line : last) std::cerr << line << "\n";
}

}  // namespace

void CameraTest::TearDown() {
  if (HasFailure() && !session_.RuntimeDir().empty()) {
    PrintTail(session_.RuntimeDir() + "/pipewire.log");
    PrintTail(session_.RuntimeDir() + "/wireplumber.log");
  }
  EXPECT_TRUE(session_.Stop()) << "a process of the PipeWire session was left";
  WriteSolution(kSolutionOff);
}

}  // namespace vxa::testing

// This process reads the camera with the same PipeWire elements.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
  return "suppressions=" VXA_CAMERA_TEST_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_options() {
  return "suppressions=" VXA_CAMERA_TEST_TSAN_SUPPRESSIONS;
}
