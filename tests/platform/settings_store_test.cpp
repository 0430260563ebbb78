// The machine-wide settings store behind platform.h. The same tests run
// against the registry on Windows and against the settings folder tree
// elsewhere, so both keep the registry's behaviour.
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/SettingsWriter.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/posix/event_posix.h"
#endif

namespace vxa::platform {
namespace {

using std::chrono::milliseconds;
using ::testing::Each;
using ::testing::ElementsAreArray;
using vxa::testing::DeleteKeyTree;
using vxa::testing::DeleteValue;
using vxa::testing::WriteBinaryValue;
using vxa::testing::WriteDwordValue;
using vxa::testing::WriteStringValue;

using Bytes = std::vector<uint8_t>;
using KeyWriter = std::function<void(const std::u16string& key)>;

// A change is reported well within this, even on a loaded machine or Wine.
constexpr milliseconds kReportDeadline{10000};
// How long a store that should stay silent is given to signal wrongly.
constexpr milliseconds kQuietPeriod{300};

// What the registry says of a handle whose key was deleted since it opened.
constexpr int32_t kErrorKeyDeleted = 1018;

constexpr uint8_t kUntouched = 0xA5;
constexpr size_t kGuardBytes = 16;

// Whether |event| is signalled within |limit|. platform.h has no timed wait,
// so a helper thread waits; when time runs out the test signals the event
// itself to release the helper, which leaves the event signalled either way.
bool SignalledWithin(EventHandle event, milliseconds limit) {
  std::promise<void> woke;
  std::future<void> wakeUp = woke.get_future();
  std::thread waiter([&] {
    uint32_t error = 0;
    WaitForEvent(event, &error);
    woke.set_value();
  });
  const bool signalled = wakeUp.wait_for(limit) == std::future_status::ready;
  if (!signalled) SignalEvent(event);
  waiter.join();
  return signalled;
}

// Clears |event| without arming, to see whether the store signals it again.
void ClearEvent(EventHandle event) {
#ifdef _WIN32
  ::ResetEvent(reinterpret_cast<HANDLE>(event));
#else
  ResetEvent(event);
#endif
}

Bytes Utf16Bytes(const std::u16string& text, bool withTerminator) {
  Bytes bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  if (withTerminator) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Each test has a key of its own, made from its name, and removes it after.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::u16string name;
    for (char c : std::string(test->test_suite_name()) + "." + test->name()) {
      name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : u'_');
    }
    keyPath_ = u"SOFTWARE\\VxaStoreTest\\" + name;
    DeleteKeyTree(keyPath_);  // Left over from a run that crashed.
    uint32_t error = 0;
    event_.reset(CreateManualResetEvent(&error));
    ASSERT_TRUE(event_) << error;
  }
  void TearDown() override {
    key_.reset();
    DeleteKeyTree(keyPath_);
  }

  std::u16string SubKey(const std::u16string& path) const { return keyPath_ + u"\\" + path; }

  void OpenKey() {
    SettingsKeyHandle opened = nullptr;
    ASSERT_EQ(OpenSettingsKey(keyPath_.c_str(), &opened), 0);
    key_.reset(opened);
  }
  void Arm() { ASSERT_EQ(ArmSettingsChangeNotification(key_.get(), event_.get()), 0); }
  bool Reported(milliseconds limit = kReportDeadline) { return SignalledWithin(event_.get(), limit); }

  // Arms and gives the store time to report what earlier writes may still
  // have in flight, so the next report comes from the next write.
  void LetEarlierReportsPass() {
    Arm();
    Reported(kQuietPeriod);
  }

  int32_t Query(const char16_t* name, void* data, uint32_t* size) {
    return QuerySettingsValue(key_.get(), name, data, size);
  }
  Bytes Read(const char16_t* name) {
    Bytes buffer(64);
    uint32_t size = static_cast<uint32_t>(buffer.size());
    EXPECT_EQ(Query(name, buffer.data(), &size), 0);
    buffer.resize(size);
    return buffer;
  }

  std::u16string keyPath_;
  UniqueEvent event_;
  UniqueSettingsKey key_;  // After the event: an armed key may signal it until closed.
};

// --- Reading ----------------------------------------------------------------

struct StoredValue {
  const char* name;
  KeyWriter write;  // Stores "Value" in the key.
  Bytes expected;
};

const std::u16string kText = u"C:\\bg\\a.png";

std::vector<StoredValue> StoredValues() {
  return {
      {"Dword", [](auto& key) { WriteDwordValue(key, u"Value", 0x11223344); },
       {0x44, 0x33, 0x22, 0x11}},
      {"Binary", [](auto& key) { WriteBinaryValue(key, u"Value", {1, 2, 3, 4, 5, 6, 7, 8, 9}); },
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"OddSizedBinary", [](auto& key) { WriteBinaryValue(key, u"Value", {'a', 0, 'b'}); },
       {'a', 0, 'b'}},
      {"TextWithTerminator", [](auto& key) { WriteStringValue(key, u"Value", kText, true); },
       Utf16Bytes(kText, true)},
      {"TextWithoutTerminator", [](auto& key) { WriteStringValue(key, u"Value", kText, false); },
       Utf16Bytes(kText, false)},
  };
}

class StoredValueTest : public SettingsStoreTest,
                        public ::testing::WithParamInterface<StoredValue> {
 protected:
  void SetUp() override {
    SettingsStoreTest::SetUp();
    if (HasFatalFailure()) return;
    GetParam().write(keyPath_);
    OpenKey();
  }
  const Bytes& Expected() const { return GetParam().expected; }
  uint32_t ExpectedSize() const { return static_cast<uint32_t>(Expected().size()); }
};

TEST_P(StoredValueTest, GivesItsSizeWhenAskedWithoutABuffer) {
  uint32_t size = 1;  // Whatever the caller had there.
  EXPECT_EQ(Query(u"Value", nullptr, &size), 0);
  EXPECT_EQ(size, ExpectedSize());
}

TEST_P(StoredValueTest, ReadsItsExactBytesWithoutWritingPastTheBuffer) {
  for (uint32_t spare : {0u, 6u}) {
    SCOPED_TRACE(spare);
    const uint32_t room = ExpectedSize() + spare;
    Bytes buffer(room + kGuardBytes, kUntouched);
    uint32_t size = room;
    ASSERT_EQ(Query(u"Value", buffer.data(), &size), 0);
    ASSERT_EQ(size, ExpectedSize());
    EXPECT_THAT(Bytes(buffer.begin(), buffer.begin() + size), ElementsAreArray(Expected()));
    EXPECT_THAT(Bytes(buffer.begin() + room, buffer.end()), Each(kUntouched));
  }
}

TEST_P(StoredValueTest, TooSmallABufferGivesMoreDataAndTheSizeNeeded) {
  for (uint32_t room : {0u, ExpectedSize() / 2, ExpectedSize() - 1}) {
    SCOPED_TRACE(room);
    Bytes buffer(room + kGuardBytes, kUntouched);
    uint32_t size = room;
    EXPECT_EQ(Query(u"Value", buffer.data(), &size), static_cast<int32_t>(kErrorMoreData));
    EXPECT_EQ(size, ExpectedSize());
    EXPECT_THAT(Bytes(buffer.begin() + room, buffer.end()), Each(kUntouched));
  }
}

INSTANTIATE_TEST_SUITE_P(Values, StoredValueTest, ::testing::ValuesIn(StoredValues()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsStoreTest, AnEmptyValueReadsAsZeroBytes) {
  WriteBinaryValue(keyPath_, u"Value", {});
  OpenKey();
  uint32_t size = 1;
  EXPECT_EQ(Query(u"Value", nullptr, &size), 0);
  EXPECT_EQ(size, 0u);
  Bytes buffer(4, kUntouched);
  size = 0;
  EXPECT_EQ(Query(u"Value", buffer.data(), &size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_THAT(buffer, Each(kUntouched));
}

TEST_F(SettingsStoreTest, AMissingKeyDoesNotOpen) {
  WriteDwordValue(SubKey(u"Present"), u"AValue", 1);
  const std::u16string paths[] = {SubKey(u"Absent"), SubKey(u"Absent\\Deeper"),
                                  SubKey(u"Present\\AValue")};
  for (const std::u16string& path : paths) {
    SCOPED_TRACE(Narrow(path));
    int junk = 0;
    SettingsKeyHandle key = reinterpret_cast<SettingsKeyHandle>(&junk);
    EXPECT_EQ(OpenSettingsKey(path.c_str(), &key), static_cast<int32_t>(kErrorFileNotFound));
    EXPECT_EQ(key, nullptr);
  }
}

TEST_F(SettingsStoreTest, AMissingValueIsNotFound) {
  WriteDwordValue(keyPath_, u"Other", 1);
  WriteDwordValue(keyPath_, u"Deleted", 2);
  DeleteValue(keyPath_, u"Deleted");
  WriteDwordValue(SubKey(u"SubKey"), u"Inner", 3);
  OpenKey();
  // "SubKey" names a key, not a value; "Inner" lives in the sub-key only.
  for (const char16_t* name : {u"Absent", u"Deleted", u"SubKey", u"Inner"}) {
    SCOPED_TRACE(Narrow(name));
    uint8_t buffer[8];
    uint32_t size = sizeof buffer;
    EXPECT_EQ(Query(name, buffer, &size), static_cast<int32_t>(kErrorFileNotFound));
    size = 0;
    EXPECT_EQ(Query(name, nullptr, &size), static_cast<int32_t>(kErrorFileNotFound));
  }
}

TEST_F(SettingsStoreTest, AnOpenKeyReadsTheValueAsItIsNow) {
  WriteBinaryValue(keyPath_, u"Value", {1, 2, 3, 4, 5, 6, 7, 8});
  OpenKey();
  EXPECT_THAT(Read(u"Value"), ElementsAreArray(Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  WriteDwordValue(keyPath_, u"Value", 0x0A0B0C0D);
  EXPECT_THAT(Read(u"Value"), ElementsAreArray(Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
  DeleteValue(keyPath_, u"Value");
  uint32_t size = 0;
  EXPECT_EQ(Query(u"Value", nullptr, &size), static_cast<int32_t>(kErrorFileNotFound));
}

TEST_F(SettingsStoreTest, AReaderNeverSeesAValueHalfReplaced) {
  const Bytes shorter(8, 0x11);
  const Bytes longer(24, 0x22);
  WriteBinaryValue(keyPath_, u"Value", shorter);
  OpenKey();
  std::atomic<bool> writing{true};
  std::string writeFailure;
  std::thread writer([&] {
    try {
      for (int round = 0; round < 400; ++round) {
        WriteBinaryValue(keyPath_, u"Value", round % 2 == 0 ? longer : shorter);
      }
    } catch (const std::exception& error) {
      writeFailure = error.what();
    }
    writing = false;
  });
  while (writing) {
    uint8_t buffer[32];
    uint32_t size = sizeof buffer;
    const int32_t status = Query(u"Value", buffer, &size);
    const Bytes seen(buffer, buffer + (status == 0 ? size : 0));
    if (status != 0 || (seen != shorter && seen != longer)) {
      ADD_FAILURE() << "status " << status << ", " << size << " bytes, first " << int{buffer[0]};
      break;
    }
  }
  writer.join();
  EXPECT_EQ(writeFailure, "");
}

TEST_F(SettingsStoreTest, ADeletedKeySaysSoThroughItsHandle) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  DeleteKeyTree(keyPath_);
  uint32_t size = 0;
  EXPECT_EQ(Query(u"Value", nullptr, &size), kErrorKeyDeleted);
  EXPECT_EQ(ArmSettingsChangeNotification(key_.get(), event_.get()), kErrorKeyDeleted);
}

// --- Change notification ----------------------------------------------------

struct ChangeCase {
  const char* name;
  KeyWriter before;  // Stored before the key is opened and armed.
  KeyWriter change;  // Written after arming; must be reported.
};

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

class ChangeTest : public SettingsStoreTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, IsReportedAfterArming) {
  GetParam().before(keyPath_);
  OpenKey();
  Arm();
  GetParam().change(keyPath_);
  EXPECT_TRUE(Reported());
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTest, ::testing::ValuesIn(ChangeCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsStoreTest, SubKeysMadeLaterAreWatchedFromThenOn) {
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

TEST_F(SettingsStoreTest, ArmingClearsAnEventAlreadySignalled) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  SignalEvent(event_.get());
  Arm();
  EXPECT_FALSE(Reported(kQuietPeriod));
}

TEST_F(SettingsStoreTest, OneArmingReportsOneChange) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  Arm();
  WriteDwordValue(keyPath_, u"Value", 2);
  ASSERT_TRUE(Reported());

  ClearEvent(event_.get());
  WriteDwordValue(keyPath_, u"Value", 3);
  EXPECT_FALSE(Reported(kQuietPeriod)) << "a change without a new arming was reported";

  Arm();
  WriteDwordValue(keyPath_, u"Value", 4);
  EXPECT_TRUE(Reported());
}

// Arming right before each write, so a change landing while the store arms
// would be lost.
TEST_F(SettingsStoreTest, NoChangeRightAfterArmingIsLost) {
  WriteDwordValue(keyPath_, u"Value", 0);
  WriteDwordValue(SubKey(u"Sub"), u"Inner", 0);
  OpenKey();
  for (uint32_t round = 1; round <= 50; ++round) {
    Arm();
    WriteDwordValue(round % 2 == 0 ? keyPath_ : SubKey(u"Sub"), round % 2 == 0 ? u"Value" : u"Inner",
                    round);
    ASSERT_TRUE(Reported()) << "round " << round;
  }
}

TEST_F(SettingsStoreTest, EveryArmedEventIsSignalled) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  uint32_t error = 0;
  UniqueEvent second(CreateManualResetEvent(&error));
  ASSERT_TRUE(second);
  Arm();
  ASSERT_EQ(ArmSettingsChangeNotification(key_.get(), second.get()), 0);
  WriteDwordValue(keyPath_, u"Value", 2);
  EXPECT_TRUE(Reported());
  EXPECT_TRUE(SignalledWithin(second.get(), kReportDeadline));
  key_.reset();  // Before |second| goes.
}

TEST_F(SettingsStoreTest, ClosingAnArmedKeyCompletesTheArming) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  Arm();
  key_.reset();
  EXPECT_TRUE(Reported());

  // Nothing of the closed key signals again.
  ClearEvent(event_.get());
  WriteDwordValue(keyPath_, u"Value", 2);
  EXPECT_FALSE(Reported(kQuietPeriod));
}

TEST_F(SettingsStoreTest, ClosingWhileChangesPourInIsClean) {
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
    EXPECT_EQ(ArmSettingsChangeNotification(key_.get(), event_.get()), 0);
  }
  key_.reset();
  writing = false;
  writer.join();
  EXPECT_EQ(writeFailure, "");
}

}  // namespace
}  // namespace vxa::platform
