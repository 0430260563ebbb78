// The folder store's root moves with VXA_SETTINGS_ROOT, read when a process
// first uses the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScratchPath.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::testing {
namespace {

namespace fs = std::filesystem;

const std::u16string kProbeKey = u"SOFTWARE\\VxaRootProbe";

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

TEST(SettingsRootTest, TheEnvironmentMovesTheStoreAndAnEmptyValueDoesNot) {
  WriteDwordValue(kProbeKey, u"Value", 7);
  const fs::path other = ScratchPath("vxa-settings-root-test");
  fs::remove_all(other);
  fs::create_directories(other / "SOFTWARE" / "VxaRootProbe");
  std::ofstream(other / "SOFTWARE" / "VxaRootProbe" / "Value", std::ios::binary)
      .write("\x2A\0\0\0", 4);

  EXPECT_EQ(ProbeWith("VXA_SETTINGS_ROOT='" + other.string() + "'"), "42\n");
  EXPECT_EQ(ProbeWith("VXA_SETTINGS_ROOT="), "7\n");
  EXPECT_EQ(ProbeWith("-u VXA_SETTINGS_ROOT"), "7\n");

  fs::remove_all(other);
  DeleteKeyTree(kProbeKey);
}

}  // namespace
}  // namespace vxa::testing
