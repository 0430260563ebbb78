// SetFormat, Process and Stop with the stored settings, through the library's
// exported functions, the engine libraries and the real settings store. How
// each stored value is read and applied is ApplySettingsUnitTest.cpp's.
#include <string>
#include <vector>

#include "tests/settings/ApplySettingsFixture.h"

namespace vxa::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(ApplySettingsTest, ProcessGoesToTheOneActiveEngineOnly) {
  struct Case {
    uint32_t bits;
    const char* engine;  // Null: no engine gets the frame.
  };
  const Case cases[] = {{kSolutionOff, nullptr},
                        {kSolutionFraming, "Orvex"},
                        {kSolutionEffect, "Brevane"},
                        {kSolutionFraming | kSolutionEffect, nullptr}};
  for (const Case& c : cases) {
    Open();
    Solution(c.bits);
    SetNv12();
    EngineJournal::Reset();
    FrameMetadata meta{};
    char frame = 0;
    EXPECT_EQ(solution_->Process(&frame, &frame, &meta), 0);
    std::vector<std::string> processed;
    for (const EngineCall& call : EngineJournal::Calls()) processed.push_back(call.engine);
    if (c.engine == nullptr) {
      EXPECT_THAT(processed, IsEmpty()) << c.bits;
    } else {
      EXPECT_THAT(processed, ElementsAre(c.engine)) << c.bits;
    }
    solution_.reset();
  }
}

TEST_F(ApplySettingsTest, AnEngineTheHostStoppedIsRestartedByANewFormat) {
  Open();
  Solution(kSolutionFraming);
  SetNv12();
  solution_->Stop();
  solution_->SetFormat(320, 240, 320, kVxaFourccNv12);
  EXPECT_THAT(CallsSinceCreation(), ElementsAre("Orvex.Start(640,480)", "Orvex.Stop()",
                                                "Orvex.Stop()", "Orvex.Start(320,240)"));
}

TEST_F(ApplySettingsTest, StopStopsTheStartedEnginesAndLeavesThemCountedOn) {
  Open();
  Solution(kSolutionFraming | kSolutionEffect);
  solution_->Stop();  // Nothing started yet: no engine is called.
  SetNv12();
  solution_->Stop();
  solution_->Stop();
  SetNv12();  // Same features wanted: no Start, no Stop.
  EXPECT_THAT(CallsSinceCreation(),
              ElementsAre("Orvex.Start(640,480)", "Brevane.Start(640,480,640,842094158,460800)",
                          "Brevane.SetBackground(1,0,0)", "Orvex.Stop()", "Brevane.Stop()",
                          "Orvex.Stop()", "Brevane.Stop()", "Brevane.SetBackground(1,0,0)"));
}

TEST_F(ApplySettingsTest, AFeatureWhoseEngineIsMissingStaysOff) {
  struct Case {
    EngineVariant orvex, brevane;
    uint32_t bits;
  };
  const Case cases[] = {
      {EngineVariant::kMissing, EngineVariant::kFull, kSolutionFraming},
      {EngineVariant::kNoCreate, EngineVariant::kFull, kSolutionFraming},
      {EngineVariant::kFull, EngineVariant::kMissing, kSolutionColor},
      {EngineVariant::kFull, EngineVariant::kNoCreate, kSolutionImage},
  };
  for (const Case& c : cases) {
    library_.reset();
    EngineJournal::Reset();
    Open(c.orvex, c.brevane);
    Solution(c.bits);
    SetNv12();
    FrameMetadata meta{};
    solution_->Process(nullptr, nullptr, &meta);
    solution_->Stop();
    Solution(kSolutionOff);
    SetNv12();
    // Only the remaining engine's create: nothing was started or stopped.
    EXPECT_EQ(EngineJournal::Calls().size(), 1u) << c.bits;
    solution_.reset();
  }
}

}  // namespace
}  // namespace vxa::testing
