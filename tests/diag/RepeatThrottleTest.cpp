// Which occurrences of a line come out: the first, then at most one summary
// per 10 s window, and the line in full again after a quiet window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag/RepeatThrottle.h"

namespace vxa {
namespace {

// One occurrence at |at| ms and what it writes: "line", "repeats N" or "-".
struct Step {
  int64_t at;
  std::string writes;
};

struct ThrottleCase {
  const char* name;
  std::vector<Step> steps;
};

std::string Written(RepeatThrottle& throttle, int64_t at) {
  uint32_t repeats = 0;
  switch (throttle.Occurred(at, &repeats)) {
    case RepeatThrottle::Verdict::kWriteLine:
      return "line";
    case RepeatThrottle::Verdict::kWriteRepeats:
      return "repeats " + std::to_string(repeats);
    case RepeatThrottle::Verdict::kCount:
      break;
  }
  return "-";
}

class RepeatThrottleTest : public ::testing::TestWithParam<ThrottleCase> {};

TEST_P(RepeatThrottleTest, WritesTheFirstThenOneSummaryPerWindow) {
  RepeatThrottle throttle;
  for (const Step& step : GetParam().steps) {
    EXPECT_EQ(Written(throttle, step.at), step.writes) << "at " << step.at << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RepeatThrottleTest,
    ::testing::Values(
        ThrottleCase{"once", {{5, "line"}}},
        // Every 33 ms: the line, silence, then a summary of all since it.
        ThrottleCase{"every_frame",
                     {{0, "line"},
                      {33, "-"},
                      {9999, "-"},
                      {10000, "repeats 3"},
                      {10033, "-"},
                      {20000, "repeats 2"}}},
        // Held-back occurrences are summarised by the next one after the
        // window, however late it comes.
        ThrottleCase{"burst_then_late",
                     {{0, "line"}, {1, "-"}, {2, "-"}, {60000, "repeats 3"}, {60001, "-"}}},
        // Nothing held back: after a quiet window the line comes in full.
        ThrottleCase{"quiet_window", {{0, "line"}, {10000, "line"}, {25000, "line"}}},
        // A clock that starts below zero is a clock like any other.
        ThrottleCase{"negative_clock", {{-20000, "line"}, {-15000, "-"}, {-10000, "repeats 2"}}}),
    [](const ::testing::TestParamInfo<ThrottleCase>& param) {
      return std::string(param.param.name);
    });

TEST(RepeatThrottleTest, HandsOverWhatWasHeldBackOnce) {
  RepeatThrottle throttle;
  uint32_t repeats = 0;
  throttle.Occurred(0, &repeats);
  throttle.Occurred(1, &repeats);
  throttle.Occurred(2, &repeats);
  EXPECT_EQ(throttle.TakeUnreported(), 2u);
  EXPECT_EQ(throttle.TakeUnreported(), 0u);
}

}  // namespace
}  // namespace vxa
