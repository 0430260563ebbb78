// The folder store's root moves with VXA_SETTINGS_ROOT, read when a process
// first uses the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScratchPath.h"

namespace vxa::testing {
namespace {

namespace fs = std::filesystem;

// Runs the probe with |environment| in front of it and returns what it read.
std::string ProbeWith(const std::string& environment) {
  const std::string command = "env " + environment + " '" VXA_STORE_ROOT_PROBE "'";
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return "cannot run the probe";
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, output) != nullptr;
  const int status = pclose(output);
  if (!read || status != 0) return "the probe failed";
  return std::string(line);
}

// Writes the probe's value below |root| as the store keeps it.
void WriteProbeValue(const fs::path& root, const char (&bytes)[5]) {
  fs::create_directories(root / "SOFTWARE" / "VxaRootProbe");
  std::ofstream(root / "SOFTWARE" / "VxaRootProbe" / "Value", std::ios::binary).write(bytes, 4);
}

TEST(SettingsRootTest, TheEnvironmentMovesTheStoreAndAnEmptyValueDoesNot) {
  // The build's own root, which this test program does not use otherwise.
  const fs::path builtIn = VXA_DEFAULT_SETTINGS_ROOT;
  WriteProbeValue(builtIn, "\x07\0\0\0");
  const fs::path other = ScratchPath("vxa-settings-root-test");
  fs::remove_all(other);
  WriteProbeValue(other, "\x2A\0\0\0");

  EXPECT_EQ(ProbeWith("VXA_SETTINGS_ROOT='" + other.string() + "'"), "42\n");
  EXPECT_EQ(ProbeWith("VXA_SETTINGS_ROOT="), "7\n");
  EXPECT_EQ(ProbeWith("-u VXA_SETTINGS_ROOT"), "7\n");

  fs::remove_all(other);
  fs::remove_all(builtIn / "SOFTWARE" / "VxaRootProbe");
}

}  // namespace
}  // namespace vxa::testing
