// The settings watcher in the test process, against the in-memory store and
// its notifications: what it applies, that no change is lost, how a missing
// or deleted key is waited for, and that it ends promptly. Following the real
// store stays in WatcherTest.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ThreadSafety.h"
#include "settings/SettingsContract.h"
#include "settings/SettingsValues.h"
#include "settings/SettingsWatcher.h"
#include "tests/settings/CapturedLog.h"
#include "tests/settings/FakeSettingsStore.h"
#include "toolkit/system/WaitUntil.h"

namespace vxa::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Store = FakeSettingsStore;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tools::WaitUntil;

void Solution(uint32_t bits) { Store::SetDword(kSettingsKeyPath, kSolutionValue, bits); }

// What each apply read from the store, as ApplySettings reads it.
class AppliedValues {
 public:
  void Apply() {
    const uint32_t value = ReadDwordSetting(kSettingsKeyPath, kSolutionValue);
    MutexLock lock(mutex_);
    values_.push_back(value);
  }
  std::vector<uint32_t> Values() {
    MutexLock lock(mutex_);
    return values_;
  }
  bool LastIs(uint32_t value) {
    MutexLock lock(mutex_);
    return !values_.empty() && values_.back() == value;
  }

 private:
  // Guards the values the watcher's thread adds.
  Mutex mutex_;
  std::vector<uint32_t> values_ VXA_GUARDED_BY(mutex_);
};

class SettingsWatcherUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::Clear();
    CapturedLog::Clear();
    Solution(kSolutionOff);
  }
  void TearDown() override { EXPECT_EQ(Store::OpenKeys(), 0u); }

  // Settling and looking for a missing key at a test's pace by default; an
  // end while a long wait runs must still be prompt.
  std::unique_ptr<SettingsWatcher> Watch(WatchTiming timing = kQuick) {
    return std::make_unique<SettingsWatcher>([this] { applied_.Apply(); }, timing);
  }
  static constexpr WatchTiming kQuick = {5, 10};
  static constexpr WatchTiming kLong = {60'000, 60'000};
  // Destroys |watcher| and returns how long that took.
  static double TimedEnd(std::unique_ptr<SettingsWatcher>& watcher) {
    const auto start = Clock::now();
    watcher.reset();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

  AppliedValues applied_;
};

// Every write lands either before a round reads, and is taken by it, or
// after, and wakes the next one: the last value always wins.
TEST_F(SettingsWatcherUnitTest, NoChangeIsLostWhileItSettlesOrApplies) {
  auto watcher = Watch({100, 10});  // Writes 37 ms apart land in every phase of a round.
  const uint32_t values[] = {kSolutionFraming, kSolutionOff,     kSolutionFraming,
                             kSolutionOff,     kSolutionFraming, kSolutionEffect};
  for (uint32_t value : values) {
    Solution(value);
    std::this_thread::sleep_for(std::chrono::milliseconds(37));  // Land in varied phases.
  }
  EXPECT_TRUE(WaitUntil([&] { return applied_.LastIs(kSolutionEffect); }));
  watcher.reset();
  EXPECT_THAT(CapturedLog::Lines(), IsEmpty());
}

TEST_F(SettingsWatcherUnitTest, ASubKeyChangeIsAppliedToo) {
  auto watcher = Watch();
  Store::SetDword(kBackgroundKeyPath, kColorValue, 0x0000FF00);
  EXPECT_TRUE(WaitUntil([&] { return !applied_.Values().empty(); }));
}

TEST_F(SettingsWatcherUnitTest, AKeyMissingAtCreationIsLoggedOnceAndFollowedOnceMade) {
  Store::RemoveTree(kSettingsKeyPath);
  auto watcher = Watch();  // Returns while the key is waited for.
  EXPECT_THAT(CapturedLog::Lines(),
              ElementsAre("[VXASolution][ERROR][jxv] Error in RegOpenKeyEx (2)"));
  Solution(kSolutionFraming);
  ASSERT_TRUE(WaitUntil([&] { return applied_.LastIs(kSolutionFraming); }));
  Solution(kSolutionEffect);
  EXPECT_TRUE(WaitUntil([&] { return applied_.LastIs(kSolutionEffect); }));
  EXPECT_EQ(CapturedLog::Lines().size(), 1u);
}

TEST_F(SettingsWatcherUnitTest, AKeyDeletedWhileFollowedIsWaitedForAndFollowedAgain) {
  auto watcher = Watch();
  Store::RemoveTree(kSettingsKeyPath);
  ASSERT_TRUE(WaitUntil([&] { return CapturedLog::Lines().size() == 1; }));
  EXPECT_THAT(CapturedLog::Lines(),
              ElementsAre("[VXASolution][ERROR][jxv] Error in RegNotifyChangeKeyValue (1018)"));
  Solution(kSolutionImage);
  ASSERT_TRUE(WaitUntil([&] { return applied_.LastIs(kSolutionImage); }));
  Solution(kSolutionColor);
  EXPECT_TRUE(WaitUntil([&] { return applied_.LastIs(kSolutionColor); }));
}

TEST_F(SettingsWatcherUnitTest, EndsPromptlyWhateverItIsDoing) {
  auto waiting = Watch(kLong);
  EXPECT_LT(TimedEnd(waiting), 1000.0);

  auto settling = Watch(kLong);
  Solution(kSolutionEffect);
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_LT(TimedEnd(settling), 1000.0);

  std::atomic<bool> inside{false};
  auto applying = std::make_unique<SettingsWatcher>(
      [&] {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      },
      kQuick);
  Solution(kSolutionFraming);
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  EXPECT_LT(TimedEnd(applying), 1000.0);

  Store::RemoveTree(kSettingsKeyPath);
  auto keyMissing = Watch(kLong);
  EXPECT_LT(TimedEnd(keyMissing), 1000.0);
}

}  // namespace
}  // namespace vxa::testing
