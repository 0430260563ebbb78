// Change notification of the machine-wide settings store: what is reported,
// once per arming, and how closing ends it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "tests/platform/SettingsStoreFixture.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::platform {
namespace {

using std::chrono::milliseconds;
using vxa::testing::DeleteValue;
using vxa::testing::WriteBinaryValue;
using vxa::testing::WriteDwordValue;
using vxa::testing::WriteStringValue;

class SettingsNotificationTest : public SettingsStoreTest {
 protected:
  void Arm() { ASSERT_EQ(ArmSettingsChangeNotification(key_.get(), event_.get()), kErrorSuccess); }
  bool Reported(milliseconds limit = kReportDeadline) {
    return SignalledWithin(event_.get(), limit);
  }

  // Arms and gives the store time to report what earlier writes may still
  // have in flight, so the next report comes from the next write.
  void LetEarlierReportsPass() {
    Arm();
    Reported(kQuietPeriod);
  }
};

struct ChangeCase {
  const char* name;
  KeyWriter before;  // Stored before the key is opened and armed.
  KeyWriter change;  // Written after arming; must be reported.
};

void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.name; }

std::vector<ChangeCase> ChangeCases() {
  auto sub = [](const std::u16string& key, const char16_t* path) { return key + u"\\" + path; };
  return {
      {"ValueRewritten", [](auto& key) { WriteDwordValue(key, u"Value", 1); },
       [](auto& key) { WriteDwordValue(key, u"Value", 2); }},
      {"ValueAdded", [](auto& key) { WriteDwordValue(key, u"Value", 1); },
       [](auto& key) { WriteStringValue(key, u"Added", u"new", true); }},
      {"ValueDeleted", [](auto& key) { WriteDwordValue(key, u"Doomed", 1); },
       [](auto& key) { DeleteValue(key, u"Doomed"); }},
      {"ValueInASubKey", [=](auto& key) { WriteDwordValue(sub(key, u"Sub"), u"Inner", 1); },
       [=](auto& key) { WriteDwordValue(sub(key, u"Sub"), u"Inner", 2); }},
      {"ValueDeepDown", [=](auto& key) { WriteDwordValue(sub(key, u"A\\B\\C"), u"Inner", 1); },
       [=](auto& key) { WriteBinaryValue(sub(key, u"A\\B\\C"), u"Inner", {9}); }},
      {"ValueInSubKeysMadeAfterArming", [](auto& key) { WriteDwordValue(key, u"Value", 1); },
       [=](auto& key) { WriteDwordValue(sub(key, u"New\\Deeper"), u"Inner", 1); }},
  };
}

class ChangeTest : public SettingsNotificationTest,
                   public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, IsReportedAfterArming) {
  GetParam().before(keyPath_);
  OpenKey();
  Arm();
  GetParam().change(keyPath_);
  EXPECT_TRUE(Reported());
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTest, ::testing::ValuesIn(ChangeCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsNotificationTest, SubKeysMadeLaterAreWatchedFromThenOn) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  Arm();
  WriteDwordValue(SubKey(u"WhileArmed"), u"Inner", 1);
  ASSERT_TRUE(Reported());
  WriteDwordValue(SubKey(u"WhileIdle\\Deeper"), u"Inner", 1);

  LetEarlierReportsPass();
  Arm();
  WriteDwordValue(SubKey(u"WhileArmed"), u"Inner", 2);
  EXPECT_TRUE(Reported());

  LetEarlierReportsPass();
  Arm();
  WriteDwordValue(SubKey(u"WhileIdle\\Deeper"), u"Inner", 2);
  EXPECT_TRUE(Reported());
}

TEST_F(SettingsNotificationTest, ArmingClearsAnEventAlreadySignalled) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  SignalEvent(event_.get());
  Arm();
  EXPECT_FALSE(Reported(kQuietPeriod));
}

TEST_F(SettingsNotificationTest, OneArmingReportsOneChange) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  Arm();
  WriteDwordValue(keyPath_, u"Value", 2);
  ASSERT_TRUE(Reported());

  ResetEvent(event_.get());  // Without arming, to see whether the store signals again.
  WriteDwordValue(keyPath_, u"Value", 3);
  EXPECT_FALSE(Reported(kQuietPeriod)) << "a change without a new arming was reported";

  Arm();
  WriteDwordValue(keyPath_, u"Value", 4);
  EXPECT_TRUE(Reported());
}

// Arming right before each write, so a change landing while the store arms
// would be lost.
TEST_F(SettingsNotificationTest, NoChangeRightAfterArmingIsLost) {
  WriteDwordValue(keyPath_, u"Value", 0);
  WriteDwordValue(SubKey(u"Sub"), u"Inner", 0);
  OpenKey();
  for (uint32_t round = 1; round <= 50; ++round) {
    Arm();
    WriteDwordValue(round % 2 == 0 ? keyPath_ : SubKey(u"Sub"),
                    round % 2 == 0 ? u"Value" : u"Inner", round);
    ASSERT_TRUE(Reported()) << "round " << round;
  }
}

TEST_F(SettingsNotificationTest, EveryArmedEventIsSignalled) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  uint32_t error = 0;
  UniqueEvent second(CreateManualResetEvent(&error));
  ASSERT_TRUE(second);
  Arm();
  ASSERT_EQ(ArmSettingsChangeNotification(key_.get(), second.get()), kErrorSuccess);
  WriteDwordValue(keyPath_, u"Value", 2);
  EXPECT_TRUE(Reported());
  EXPECT_TRUE(SignalledWithin(second.get(), kReportDeadline));
  key_.reset();  // Before |second| goes.
}

TEST_F(SettingsNotificationTest, ClosingAnArmedKeyCompletesTheArming) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  Arm();
  key_.reset();
  EXPECT_TRUE(Reported());

  // Nothing of the closed key signals again.
  ResetEvent(event_.get());
  WriteDwordValue(keyPath_, u"Value", 2);
  EXPECT_FALSE(Reported(kQuietPeriod));
}

TEST_F(SettingsNotificationTest, ClosingWhileChangesPourInIsClean) {
  WriteDwordValue(keyPath_, u"Value", 0);
  OpenKey();
  Arm();
  std::atomic<bool> writing{true};
  std::string writeFailure;
  std::thread writer([&] {
    try {
      for (uint32_t round = 1; writing; ++round) {
        WriteDwordValue(SubKey(round % 3 == 0 ? u"Sub" : u"Sub\\Deeper"), u"Inner", round);
      }
    } catch (const std::exception& error) {
      writeFailure = error.what();
    }
  });
  EXPECT_TRUE(Reported());
  for (int rearm = 0; rearm < 20; ++rearm) {
    EXPECT_EQ(ArmSettingsChangeNotification(key_.get(), event_.get()), kErrorSuccess);
  }
  key_.reset();
  writing = false;
  writer.join();
  EXPECT_EQ(writeFailure, "");
}

}  // namespace
}  // namespace vxa::platform
