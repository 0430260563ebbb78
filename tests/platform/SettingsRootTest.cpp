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

// Runs |probe| with |environment| (and any command) in front of it and
// returns what it read.
std::string ProbeWith(const std::string& environment,
                      const std::string& probe = VXA_STORE_ROOT_PROBE) {
  const std::string command = "env " + environment + " '" + probe + "'";
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return "cannot run the probe";
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, output) != nullptr;
  const int status = pclose(output);
  if (!read || status != 0) return "the probe failed";
  return line;
}

// Writes the probe's value below |root| as the store keeps it.
void WriteProbeValue(const fs::path& root, const char (&bytes)[5]) {
  fs::create_directories(root / "SOFTWARE" / "VxaRootProbe");
  std::ofstream(root / "SOFTWARE" / "VxaRootProbe" / "Value", std::ios::binary).write(bytes, 4);
}

// A store root of its own named |name| where the probe's value is 42, the
// build's own root (which this test program does not use otherwise) holding 7.
fs::path OtherRoot(const std::string& name) {
  WriteProbeValue(VXA_DEFAULT_SETTINGS_ROOT, "\x07\0\0\0");
  fs::path other = ScratchPath(name);
  fs::remove_all(other);
  WriteProbeValue(other, "\x2A\0\0\0");
  return other;
}

TEST(SettingsRootTest, TheEnvironmentMovesTheStoreAndAnEmptyValueDoesNot) {
  const fs::path other = OtherRoot("vxa-settings-root-test");
  EXPECT_EQ(ProbeWith("VXA_SETTINGS_ROOT='" + other.string() + "'"), "42\n");
  EXPECT_EQ(ProbeWith("VXA_SETTINGS_ROOT="), "7\n");
  EXPECT_EQ(ProbeWith("-u VXA_SETTINGS_ROOT"), "7\n");
  fs::remove_all(other);
  fs::remove_all(fs::path(VXA_DEFAULT_SETTINGS_ROOT) / "SOFTWARE" / "VxaRootProbe");
}

// A set-user-ID program runs with its owner's rights for a caller who may
// not: the caller's environment must not choose the settings it follows.
TEST(SettingsRootTest, ASetUserIdProcessKeepsTheBuildsRoot) {
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0) {
    GTEST_SKIP() << "needs root to make a set-user-ID copy and setpriv to run it as nobody";
  }
  const fs::path other = OtherRoot("vxa-settings-root-setuid");
  const fs::path probe = other / "probe";
  fs::copy_file(VXA_STORE_ROOT_PROBE, probe);
  ASSERT_EQ(chmod(probe.c_str(), 04755), 0);
  fs::permissions(other, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(ProbeWith("VXA_SETTINGS_ROOT='" + other.string() +
                          "' setpriv --reuid=65534 --regid=65534 --clear-groups",
                      probe.string()),
            "7\n");
  fs::remove_all(other);
  fs::remove_all(fs::path(VXA_DEFAULT_SETTINGS_ROOT) / "SOFTWARE" / "VxaRootProbe");
}

}  // namespace
}  // namespace vxa::testing
