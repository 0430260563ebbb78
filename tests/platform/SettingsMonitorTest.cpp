// The folder store's change monitor: one for the whole process, whatever the
// number of keys, and a key's deletion reported however the folder goes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "tests/platform/ProcessResources.h"
#include "tests/platform/SettingsStoreFixture.h"
#include "tests/support/KeyFolderMoves.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::platform {
namespace {

using vxa::testing::DeleteKeyTree;
using vxa::testing::DeleteValue;
using vxa::testing::InotifyDescriptors;
using vxa::testing::KeyFolderMoves;
using vxa::testing::ThreadCount;
using vxa::testing::WatchCount;
using vxa::testing::WriteDwordValue;

constexpr ErrorCode kKeyDeleted = kErrorKeyDeleted;

struct ArmedKey {
  UniqueEvent event;
  UniqueSettingsKey key;  // After the event: an armed key may signal it until closed.
};

class SettingsMonitorTest : public SettingsStoreTest {
 protected:
  void SetUp() override {
    SettingsStoreTest::SetUp();
    // A sanitizer runtime starts a helper thread with the first thread made;
    // make it now so it does not count against the store.
    std::thread([] {}).join();
  }

  std::vector<ArmedKey> OpenAndArm(size_t count) {
    std::vector<ArmedKey> keys(count);
    for (ArmedKey& armed : keys) {
      uint32_t error = 0;
      armed.event.reset(CreateManualResetEvent(&error));
      EXPECT_EQ(OpenSettingsKey(keyPath_.c_str(), armed.key.put()), kErrorSuccess);
      EXPECT_EQ(ArmSettingsChangeNotification(armed.key.get(), armed.event.get()), kErrorSuccess);
    }
    return keys;
  }
};

TEST_F(SettingsMonitorTest, ManyKeysShareOneMonitorAndEachFollowsEveryChange) {
  WriteDwordValue(keyPath_, u"Value", 0);
  WriteDwordValue(SubKey(u"Sub"), u"Inner", 0);
  ASSERT_TRUE(InotifyDescriptors().empty());
  const size_t threadsBefore = ThreadCount();

  std::vector<ArmedKey> keys = OpenAndArm(256);
  const std::vector<int> monitors = InotifyDescriptors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(ThreadCount(), threadsBefore + 1);
  // The key, its sub-key and the folder holding the key: once each.
  EXPECT_EQ(WatchCount(monitors[0]), 3u);

  for (uint32_t round = 1; round <= 3; ++round) {
    WriteDwordValue(round % 2 == 0 ? keyPath_ : SubKey(u"Sub"), u"Value", round);
    for (size_t i = 0; i < keys.size(); ++i) {
      ASSERT_TRUE(SignalledWithin(keys[i].event.get(), kReportDeadline))
          << "key " << i << ", round " << round;
      ASSERT_EQ(ArmSettingsChangeNotification(keys[i].key.get(), keys[i].event.get()),
                kErrorSuccess);
    }
  }

  // Closing half leaves the other half followed.
  keys.resize(128);
  EXPECT_EQ(InotifyDescriptors().size(), 1u);
  WriteDwordValue(keyPath_, u"Value", 9);
  for (ArmedKey& armed : keys) ASSERT_TRUE(SignalledWithin(armed.event.get(), kReportDeadline));

  keys.clear();
  EXPECT_TRUE(InotifyDescriptors().empty());
  EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST_F(SettingsMonitorTest, OpeningAndClosingArmedKeysLeavesNothingBehind) {
  WriteDwordValue(keyPath_, u"Value", 0);
  const size_t descriptorsBefore = vxa::testing::OpenDescriptors().size();
  const size_t threadsBefore = ThreadCount();
  for (int cycle = 0; cycle < 1000; ++cycle) {
    std::vector<ArmedKey> keys = OpenAndArm(cycle % 3 + 1);
    ASSERT_FALSE(::testing::Test::HasFailure()) << "cycle " << cycle;
  }
  EXPECT_EQ(vxa::testing::OpenDescriptors().size(), descriptorsBefore);
  EXPECT_EQ(ThreadCount(), threadsBefore);
}

// How a key's folder is taken away while a client follows it. |armings|
// counts the client's armings, for removals that wait for one. |prepare|
// runs before the key is opened.
struct Removal {
  const char* name;
  void (*remove)(const std::u16string& key, const std::atomic<int>& armings);
  void (*prepare)(const std::u16string& key) = nullptr;
};

KeyFolderMoves MovesOf(const std::u16string& key) { return {key, u"Value", 5}; }

void PrintTo(const Removal& removal, std::ostream* out) { *out << removal.name; }

bool WaitForArmings(const std::atomic<int>& armings, int count) {
  const auto end = std::chrono::steady_clock::now() + kReportDeadline;
  while (armings.load() < count) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

const Removal kRemovals[] = {
    {"WholeTree", [](const std::u16string& key, const std::atomic<int>&) { DeleteKeyTree(key); }},
    {"WholeTreeThenMadeAgain",
     [](const std::u16string& key, const std::atomic<int>&) {
       DeleteKeyTree(key);
       WriteDwordValue(key, u"Value", 5);
     }},
    // The client has re-armed on the emptied folder before it goes.
    {"ValuesThenFolder",
     [](const std::u16string& key, const std::atomic<int>& armings) {
       DeleteValue(key, u"Value");
       DeleteKeyTree(key + u"\\Sub");
       WaitForArmings(armings, 2);
       std::filesystem::remove(vxa::testing::KeyFolder(key));
     }},
    // Another folder takes the key's place: the key at the path is a new one.
    {"MovedAway",
     [](const std::u16string& key, const std::atomic<int>&) { MovesOf(key).MoveAway(); }},
    {"ReplacedByRename",
     [](const std::u16string& key, const std::atomic<int>&) { MovesOf(key).ReplaceByRename(); }},
    {"Exchanged",
     [](const std::u16string& key, const std::atomic<int>&) { MovesOf(key).Exchange(); }},
    {"LinkRepointed",
     [](const std::u16string& key, const std::atomic<int>&) { MovesOf(key).RepointTheLink(); },
     [](const std::u16string& key) { MovesOf(key).MakeALink(); }},
};

class KeyRemovalTest : public SettingsMonitorTest, public ::testing::WithParamInterface<Removal> {};

// Re-arming after every report, as the watcher does, must end in "key
// deleted" however the folder went.
TEST_P(KeyRemovalTest, IsReportedAtTheNextArming) {
  MovesOf(keyPath_).Remove();  // Left over from a run that crashed.
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    WriteDwordValue(keyPath_, u"Value", 1);
    WriteDwordValue(SubKey(u"Sub"), u"Inner", 1);
    if (GetParam().prepare != nullptr) GetParam().prepare(keyPath_);
    OpenKey();
    std::atomic<int> armings{1};
    ASSERT_EQ(ArmSettingsChangeNotification(key_.get(), event_.get()), kErrorSuccess);
    std::thread remover([&] { GetParam().remove(keyPath_, armings); });
    ErrorCode status = kErrorSuccess;
    for (int report = 0; status == 0 && report < 100; ++report) {
      if (!SignalledWithin(event_.get(), kReportDeadline)) break;
      status = ArmSettingsChangeNotification(key_.get(), event_.get());
      ++armings;
    }
    remover.join();
    EXPECT_EQ(status, kKeyDeleted);
    key_.reset();
    DeleteKeyTree(keyPath_);
    MovesOf(keyPath_).Remove();
  }
}

INSTANTIATE_TEST_SUITE_P(Removals, KeyRemovalTest, ::testing::ValuesIn(kRemovals),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vxa::platform
