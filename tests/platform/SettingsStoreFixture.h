#ifndef VXA_TESTS_PLATFORM_SETTINGSSTOREFIXTURE_H_
#define VXA_TESTS_PLATFORM_SETTINGSSTOREFIXTURE_H_

// The fixture of the settings store tests. They run against the registry on
// Windows and against the settings folder tree elsewhere, so both keep the
// registry's behaviour.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Platform.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::platform {

using KeyWriter = std::function<void(const std::u16string& key)>;

// A change is reported well within this, even on a loaded machine or Wine.
inline constexpr std::chrono::milliseconds kReportDeadline{10000};
// How long a store that should stay silent is given to signal wrongly.
inline constexpr std::chrono::milliseconds kQuietPeriod{300};

// Whether |event| is signalled within |limit|.
inline bool SignalledWithin(EventHandle event, std::chrono::milliseconds limit) {
  uint32_t error = 0;
  return WaitForEventFor(event, static_cast<uint32_t>(limit.count()), &error) ==
         WaitResult::kSignalled;
}

// Each test has a key of its own, named after the test, and removes it after.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::u16string name;
    for (char c : std::string(test->test_suite_name()) + "." + test->name()) {
      name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : u'_');
    }
    keyPath_ = u"SOFTWARE\\VxaStoreTest\\" + name;
    vxa::testing::DeleteKeyTree(keyPath_);  // Left over from a run that crashed.
    uint32_t error = 0;
    event_.reset(CreateManualResetEvent(&error));
    ASSERT_TRUE(event_) << error;
  }
  void TearDown() override {
    key_.reset();
    vxa::testing::DeleteKeyTree(keyPath_);
  }

  [[nodiscard]] std::u16string SubKey(const std::u16string& path) const {
    return keyPath_ + u"\\" + path;
  }

  void OpenKey() { ASSERT_EQ(OpenSettingsKey(keyPath_.c_str(), key_.put()), kErrorSuccess); }

  std::u16string keyPath_;
  UniqueEvent event_;
  UniqueSettingsKey key_;  // After the event: an armed key may signal it until closed.
};

}  // namespace vxa::platform

#endif  // VXA_TESTS_PLATFORM_SETTINGSSTOREFIXTURE_H_
