// The settings switched through the registry while a pipeline thread keeps
// pushing samples: each change reaches the frames through the library's own
// watcher, with no call from the pipeline.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/mediafoundation/EffectTest.h"

namespace vxa::testing {
namespace {

class LiveSettingsTest : public EffectTest {};

TEST_F(LiveSettingsTest, FramesFollowEverySwitchWhileTheyFlow) {
  StartWith(kSolutionOff);
  std::atomic<bool> flowing{true};
  std::atomic<int> delivered{0};
  std::thread pipeline([&] {
    while (flowing) {
      ComPtr<IMFSample> input = FrameSample(kNv12Bytes, 9);
      AttachFaces(input.Get(), {FaceRectInfo{{1 << 30, 1 << 29, 3 << 29, 5 << 28}, 60}});
      if (Push(effect_.Get(), input.Get()) != nullptr) ++delivered;
    }
  });

  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  EXPECT_TRUE(WaitUntil([] { return CallsStartingWith("Orvex.Process(") > 2; }));
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionEffect);
  EXPECT_TRUE(WaitUntil([] { return CallsStartingWith("Brevane.Process(") > 2; }));
  EXPECT_TRUE(JournalHas("Orvex.Stop()"));
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionOff);
  EXPECT_TRUE(WaitUntil([] { return JournalHas("Brevane.Stop()"); }));
  const size_t framed = CallsStartingWith("Orvex.Process(");
  const size_t replaced = CallsStartingWith("Brevane.Process(");
  const int before = delivered;
  EXPECT_TRUE(WaitUntil([&] { return delivered > before + 2; }));
  flowing = false;
  pipeline.join();
  // Off: frames still flow, and neither engine sees them.
  EXPECT_EQ(CallsStartingWith("Orvex.Process("), framed);
  EXPECT_EQ(CallsStartingWith("Brevane.Process("), replaced);
}

}  // namespace
}  // namespace vxa::testing
