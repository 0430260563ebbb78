#ifndef VXA_TESTS_SUPPORT_DEBUGCAPTURE_H_
#define VXA_TESTS_SUPPORT_DEBUGCAPTURE_H_

// Collects the lines this process sends to the debug output channel while the
// object lives (OutputDebugString on Windows, stderr elsewhere).
//
//   DebugCapture capture;
//   ... run the code under test ...
//   EXPECT_THAT(capture.Lines(), ElementsAre("[VXASolution][ERROR]..."));

#include <memory>
#include <string>
#include <vector>

namespace vxa::testing {

class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  // Every line sent so far, in order, without line ends. Lines sent before
  // the call returns are all included.
  std::vector<std::string> Lines();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_SUPPORT_DEBUGCAPTURE_H_
