// How the settings tool meets the store: a value it cannot read stops it
// before it writes; two tools changing "Solution" at once keep both changes;
// the keys it makes are open to every user; and a setting the library will
// not act on is written with a warning.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/tools/ToolProcess.h"
#include "tests/tools/ToolTestSupport.h"
#include "toolkit/settings/ToolPlatform.h"

namespace vxa::testing {
namespace {

namespace fs = std::filesystem;

// Holds the lock the tool takes for a change, as another tool would.
class HeldChangeLock {
 public:
  HeldChangeLock() {
#if defined(_WIN32)
    handle_ = CreateMutexW(nullptr, TRUE, tools::kSettingsChangeMutexName);
#else
    descriptor_ = open(KeyFolder(kSettingsKeyPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ >= 0 && flock(descriptor_, LOCK_EX) != 0) Release();
#endif
  }
  HeldChangeLock(const HeldChangeLock&) = delete;
  HeldChangeLock& operator=(const HeldChangeLock&) = delete;
  ~HeldChangeLock() { Release(); }
  [[nodiscard]] bool held() const {
#if defined(_WIN32)
    return handle_ != nullptr;
#else
    return descriptor_ >= 0;
#endif
  }
  void Release() {
#if defined(_WIN32)
    if (handle_ != nullptr) {
      ReleaseMutex(handle_);
      CloseHandle(handle_);
    }
    handle_ = nullptr;
#else
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
#endif
  }

 private:
#if defined(_WIN32)
  HANDLE handle_ = nullptr;
#else
  int descriptor_ = -1;
#endif
};

TEST_F(SettingsToolTest, AChangeWaitsForAnotherAndKeepsWhatThatOneWrote) {
  Store(0x00);
  HeldChangeLock other;
  ASSERT_TRUE(other.held());
  ToolProcess tool({"set", "framing", "on"});
  // Time for a tool that did not wait to read 0 and write 0x02 now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionImage);
  other.Release();
  EXPECT_EQ(tool.Wait(), 0) << tool.Errors();
  EXPECT_EQ(ReadAsTheLibraryDoes().solution, kSolutionImage | kFramingBit);
}

TEST_F(SettingsToolTest, BothFeaturesOnIsWrittenWithAWarning) {
  Store(kSolutionColor);
  const ToolResult result = RunTool({"set", "framing", "on"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(LineCount(WithoutCarriageReturns(result.errors)), 1u) << result.errors;
  EXPECT_NE(result.errors.find("warning"), std::string::npos) << result.errors;
  EXPECT_EQ(ReadAsTheLibraryDoes().solution, kSolutionColor | kFramingBit);
}

#if !defined(_WIN32)
// "Solution" as a link to itself: the file is there, but reading it fails
// (ELOOP), as an unreadable key does for a user who may only write it.
TEST_F(SettingsToolTest, AValueThatCannotBeReadStopsTheToolBeforeItWrites) {
  Store(kSolutionImage | kFramingBit);
  const fs::path solution = fs::path(KeyFolder(kSettingsKeyPath)) / "Solution";
  fs::remove(solution);
  fs::create_symlink("Solution", solution);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"set", "framing", "off"},
        {"set", "background", "blur"},
        {"show"}}) {
    SCOPED_TRACE(arguments.back());
    const ToolResult result = RunTool(arguments);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(LineCount(result.errors), 1u) << result.errors;
    EXPECT_NE(result.errors.find("Solution"), std::string::npos) << result.errors;
    EXPECT_TRUE(fs::is_symlink(solution));
  }
  const ToolResult watched = RunTool({"watch"});
  EXPECT_EQ(watched.exitCode, 1);
  EXPECT_EQ(LineCount(watched.errors), 1u) << watched.errors;
}

TEST_F(SettingsToolTest, KeysItMakesAreOpenToEveryUserUnderAnyUmask) {
  DeleteKeyTree(u"SOFTWARE\\Vellmar");
  const mode_t before = umask(077);
  const ToolResult result = RunTool({"set", "framing", "on"});
  umask(before);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  for (const char16_t* key : {u"SOFTWARE\\Vellmar", kSettingsKeyPath}) {
    struct stat status {};
    ASSERT_EQ(stat(KeyFolder(key).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u) << KeyFolder(key);
  }
  struct stat value {};
  ASSERT_EQ(stat((KeyFolder(kSettingsKeyPath) + "/Solution").c_str(), &value), 0);
  EXPECT_EQ(value.st_mode & 0777, 0644u);
}
#endif

}  // namespace
}  // namespace vxa::testing
