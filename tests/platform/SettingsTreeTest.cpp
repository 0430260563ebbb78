// The folder store's tree as a hostile administrator may leave it: very wide
// or deep, with folders the host cannot list, with values that are not
// regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "platform/Platform.h"
#include "tests/platform/ProcessResources.h"
#include "tests/platform/SettingsStoreFixture.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::platform {
namespace {

namespace fs = std::filesystem;
using vxa::testing::DescriptorLimit;
using vxa::testing::KeyFolder;
using vxa::testing::LimitWithRoomFor;
using vxa::testing::WriteDwordValue;

std::u16string Wide(const std::string& text) { return {text.begin(), text.end()}; }

std::string SiblingName(int index) {
  std::string name = std::to_string(index);
  return "S" + std::string(4 - name.size(), '0') + name;
}

class SettingsTreeTest : public SettingsStoreTest {
 protected:
  ErrorCode Arm() { return ArmSettingsChangeNotification(key_.get(), event_.get()); }
};

// A wide tree is watched whole with a few descriptors to spare: the walk
// must not hold a folder's children open all at once.
TEST_F(SettingsTreeTest, AWideTreeIsWatchedWholeUnderALowDescriptorLimit) {
  constexpr int kSiblings = 3000;
  WriteDwordValue(keyPath_, u"Value", 0);
  for (int i = 0; i < kSiblings; ++i)
    fs::create_directory(KeyFolder(keyPath_) + "/" + SiblingName(i));
  OpenKey();
  {
    DescriptorLimit limit(LimitWithRoomFor(16));
    ASSERT_EQ(Arm(), kErrorSuccess);
  }
  for (int i = 0; i < kSiblings; i += 97) {
    SCOPED_TRACE(SiblingName(i));
    WriteDwordValue(SubKey(Wide(SiblingName(i))), u"Inner", 1);
    ASSERT_TRUE(SignalledWithin(event_.get(), kReportDeadline));
    ASSERT_EQ(Arm(), kErrorSuccess);
  }
}

// A tree deeper than the descriptors left cannot be watched whole; the
// arming says so rather than leaving the deepest folders unwatched.
TEST_F(SettingsTreeTest, ATreeTooDeepForTheDescriptorsLeftFailsToArm) {
  std::u16string deepest = keyPath_;
  for (int level = 0; level < 64; ++level) deepest += u"\\L";
  WriteDwordValue(deepest, u"Inner", 0);
  OpenKey();
  DescriptorLimit limit(LimitWithRoomFor(16));
  EXPECT_EQ(Arm(), kErrorTooManyOpenFiles);
}

// A sub-key the host may enter but not list (mode 711) cannot be watched.
// Root reads every folder, so as root the check runs in a child that gives up
// its privileges first.
TEST_F(SettingsTreeTest, ASubKeyThatCannotBeListedFailsToArm) {
  WriteDwordValue(keyPath_, u"Value", 0);
  WriteDwordValue(SubKey(u"Hidden"), u"Inner", 0);
  ASSERT_EQ(chmod(KeyFolder(SubKey(u"Hidden")).c_str(), 0711), 0);
  auto openAndArm = [this] {
    if (OpenSettingsKey(keyPath_.c_str(), key_.put()) != 0) return -1;
    return static_cast<int>(Arm());
  };
  if (geteuid() != 0) {
    EXPECT_EQ(openAndArm(), static_cast<int>(kErrorAccessDenied));
    return;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(200);
    const int status = openAndArm();
    key_.reset();
    _exit(status < 0 ? 201 : status);
  }
  int waited = 0;
  ASSERT_EQ(waitpid(child, &waited, 0), child);
  ASSERT_TRUE(WIFEXITED(waited));
  if (WEXITSTATUS(waited) == 201) GTEST_SKIP() << "the unprivileged child cannot open the key";
  ASSERT_NE(WEXITSTATUS(waited), 200) << "cannot drop privileges";
  EXPECT_EQ(WEXITSTATUS(waited), static_cast<int>(kErrorAccessDenied));
}

// Waits until thread |tid| is blocked in openat; a FIFO opened for writing
// blocks there until someone opens it for reading.
bool BlockedInOpen(pid_t tid) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  const std::string expected = std::to_string(SYS_openat) + " ";
  const auto end = std::chrono::steady_clock::now() + kReportDeadline;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    if (line.rfind(expected, 0) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

struct SpecialValue {
  const char* name;
  bool throughLink;  // "Value" is a symbolic link to the FIFO.
};

void PrintTo(const SpecialValue& value, std::ostream* out) { *out << value.name; }

class SpecialValueTest : public SettingsTreeTest,
                         public ::testing::WithParamInterface<SpecialValue> {};

// Reading a FIFO named like a value must not open it: that would release a
// writer waiting on it (which then dies of SIGPIPE) and, for a device, could
// have effects of its own.
TEST_P(SpecialValueTest, AFifoIsNotAValueAndIsNeverOpened) {
  WriteDwordValue(keyPath_, u"Other", 0);
  const std::string folder = KeyFolder(keyPath_);
  const std::string fifo = folder + (GetParam().throughLink ? "/.fifo" : "/Value");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  if (GetParam().throughLink) fs::create_symlink(".fifo", folder + "/Value");
  OpenKey();

  std::atomic<pid_t> writerTid{0};
  std::atomic<bool> released{false};
  std::thread writer([&] {
    writerTid = static_cast<pid_t>(syscall(SYS_gettid));
    const int end = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    released = true;
    if (end >= 0) close(end);
  });
  while (writerTid.load() == 0) std::this_thread::yield();
  ASSERT_TRUE(BlockedInOpen(writerTid.load()));

  uint8_t buffer[8];
  uint32_t size = sizeof buffer;
  EXPECT_EQ(QuerySettingsValue(key_.get(), u"Value", buffer, &size), kErrorFileNotFound);
  size = 0;
  EXPECT_EQ(QuerySettingsValue(key_.get(), u"Value", nullptr, &size), kErrorFileNotFound);
  std::this_thread::sleep_for(kQuietPeriod);
  EXPECT_FALSE(released.load()) << "the FIFO was opened";

  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // Lets the writer go.
  writer.join();
  if (reader >= 0) close(reader);
}

INSTANTIATE_TEST_SUITE_P(Values, SpecialValueTest,
                         ::testing::Values(SpecialValue{"Fifo", false},
                                           SpecialValue{"LinkToFifo", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vxa::platform
