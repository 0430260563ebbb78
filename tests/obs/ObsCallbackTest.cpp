// OBS is C: whatever the filter's callbacks throw must stop at their edge.
// Out of memory is what any of them can meet; here every C++ allocation of
// the calling thread fails while OBS calls the filter.

#include <gtest/gtest.h>

#include "settings/SettingsContract.h"
#include "tests/obs/ObsTestFrames.h"
#include "tests/obs/ObsTestHost.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::obs_test {
namespace {

TEST(ObsCallbackTest, CallbacksOutOfMemoryLeaveOBSRunning) {
  const uint64_t refused = vxa::testing::FailingAllocations::Refused();
  obs_source_t* starved = nullptr;
  {
    vxa::testing::FailingAllocations failing;
    starved = obs_source_create_private("vxasolution_effects", "starved", nullptr);
  }
  obs_source_release(starved);
  EXPECT_TRUE(WaitForLogLine("[VXASolution effects] create stopped an exception: std::bad_alloc"));

  vxa::testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, 0x00FF00);
  WriteSolution(kSolutionColor);
  FilteredSource filtered;
  {
    vxa::testing::FailingAllocations failing;
    obs_properties_destroy(obs_source_properties(filtered.filter()));
  }
  EXPECT_TRUE(
      WaitForLogLine("[VXASolution effects] get_properties stopped an exception: std::bad_alloc"));
  EXPECT_GT(vxa::testing::FailingAllocations::Refused(), refused);

  // The filter that met it works as ever.
  const Picture in = NoisePicture(VIDEO_FORMAT_NV12, 320, 240, 2);
  EXPECT_FALSE(PushAndRead(filtered, in, 5) == in);
  WriteSolution(kSolutionOff);
}

}  // namespace
}  // namespace vxa::obs_test
