#ifndef VXA_TESTS_SETTINGS_CAPTUREDLOG_H_
#define VXA_TESTS_SETTINGS_CAPTUREDLOG_H_

// The library's debug lines kept in the test process. CapturedLog.cpp
// defines the platform layer's WriteDebugLine, so a test program that links
// it sees each line as the code logs it, without the system's debug channel
// that other processes share.
//
//   CapturedLog::Clear();
//   ApplySettings(state);
//   EXPECT_THAT(CapturedLog::Lines(), ElementsAre("[VXASolution][ERROR][jxv] ..."));

#include <string>
#include <vector>

namespace vxa::testing {

class CapturedLog {
 public:
  static void Clear();
  static std::vector<std::string> Lines();
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_SETTINGS_CAPTUREDLOG_H_
