// The folder store's root moves with VXA_SETTINGS_ROOT, read when a process
// first uses the store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
  // The build's own root: this test program's store lies elsewhere.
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

// A set-user-ID program runs with its owner's rights for a caller who may
// not: the caller's environment must not choose the settings it follows.
TEST(SettingsRootTest, ASetUserIdProcessKeepsTheBuildsRoot) {
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0) {
    GTEST_SKIP() << "needs root to make a set-user-ID copy and setpriv to run it as nobody";
  }
  const fs::path builtIn = VXA_DEFAULT_SETTINGS_ROOT;
  WriteProbeValue(builtIn, "\x07\0\0\0");
  const fs::path scratch = ScratchPath("vxa-settings-root-setuid");
  fs::remove_all(scratch);
  WriteProbeValue(scratch, "\x2A\0\0\0");
  const fs::path probe = scratch / "probe";
  fs::copy_file(VXA_STORE_ROOT_PROBE, probe);
  ASSERT_EQ(chmod(probe.c_str(), 04755), 0);
  fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);

  const std::string command = "VXA_SETTINGS_ROOT='" + scratch.string() +
                              "' setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                              probe.string() + "'";
  FILE* output = popen(command.c_str(), "r");
  ASSERT_NE(output, nullptr);
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, output) != nullptr;
  EXPECT_EQ(pclose(output), 0);
  EXPECT_TRUE(read);
  EXPECT_EQ(std::string(line), "7\n");

  fs::remove_all(scratch);
  fs::remove_all(builtIn / "SOFTWARE" / "VxaRootProbe");
}

}  // namespace
}  // namespace vxa::testing
