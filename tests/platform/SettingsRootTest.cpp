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

// A set-user-ID program runs with its owner's rights for a caller who may
// not: the caller's environment must not choose the settings it follows.
TEST(SettingsRootTest, ASetUserIdProcessKeepsTheBuildsRoot) {
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0) {
    GTEST_SKIP() << "needs root to make a set-user-ID copy and setpriv to run it as nobody";
  }
  WriteDwordValue(kProbeKey, u"Value", 7);
  const fs::path scratch = ScratchPath("vxa-settings-root-setuid");
  fs::remove_all(scratch);
  fs::create_directories(scratch / "SOFTWARE" / "VxaRootProbe");
  std::ofstream(scratch / "SOFTWARE" / "VxaRootProbe" / "Value", std::ios::binary)
      .write("\x2A\0\0\0", 4);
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
  DeleteKeyTree(kProbeKey);
}

}  // namespace
}  // namespace vxa::testing
