#ifndef VXA_TESTS_HOST_SOLUTIONTEST_H_
#define VXA_TESTS_HOST_SOLUTIONTEST_H_

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "settings/SettingsContract.h"
#include "tests/engines/EngineJournal.h"
#include "tests/host/SolutionHarness.h"
#include "tests/support/DebugCapture.h"
#include "tests/support/SettingsWriter.h"
#include "toolkit/system/WaitUntil.h"

namespace vxa::testing {

// "[VXASolution][ERROR]" followed by |message|: one error line as logged.
inline std::string ErrorLine(const std::string& message) {
  return "[VXASolution][ERROR]" + message;
}

using tools::WaitUntil;

inline bool WaitForLine(DebugCapture& capture, const std::string& line) {
  return WaitUntil([&] {
    for (const std::string& seen : capture.Lines()) {
      if (seen == line) return true;
    }
    return false;
  });
}

// The three 16-bit components a colour reaches the engine as, in bytes.
inline std::vector<uint8_t> ColorBytes(uint8_t first, uint8_t second, uint8_t third) {
  return {first, 0, second, 0, third, 0};
}

inline bool JournalHas(const std::string& text) {
  for (const std::string& seen : EngineJournal::Texts()) {
    if (seen == text) return true;
  }
  return false;
}

// Each test starts with an empty journal and a settings key that holds
// "Solution" = 0, so the watcher has a key to watch and nothing is on.
class SolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineJournal::Reset();
    DeleteKeyTree(kSettingsKeyPath);
    WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionOff);
  }
  void TearDown() override {
    DeleteKeyTree(kSettingsKeyPath);
    EngineJournal::Reset();
  }
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_HOST_SOLUTIONTEST_H_
