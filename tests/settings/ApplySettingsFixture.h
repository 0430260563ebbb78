#ifndef VXA_TESTS_SETTINGS_APPLYSETTINGSFIXTURE_H_
#define VXA_TESTS_SETTINGS_APPLYSETTINGSFIXTURE_H_

// One object driven through the exported functions, whose engine calls all
// come from the test itself.

#include <memory>
#include <string>
#include <vector>

#include "tests/host/SolutionTest.h"
#include "tests/support/DebugCapture.h"

namespace vxa::testing {

// The calls after creation: what SetFormat and the rest made the engines do.
inline std::vector<std::string> CallsSinceCreation() {
  std::vector<std::string> texts = EngineJournal::Texts();
  texts.erase(texts.begin(), texts.begin() + 2);
  return texts;
}

inline void Solution(uint32_t bits) { WriteDwordValue(kSettingsKeyPath, kSolutionValue, bits); }

// The object is made while the settings key is missing, so its watcher ends
// at once and every engine call here comes from the test's own calls.
class ApplySettingsTest : public SolutionTest {
 protected:
  void Open(EngineVariant orvex = EngineVariant::kFull,
            EngineVariant brevane = EngineVariant::kFull) {
    if (!library_)
      library_ = std::make_unique<SolutionLibrary>(CaseLayout{"apply", orvex, brevane});
    DeleteKeyTree(kSettingsKeyPath);
    DebugCapture capture;
    solution_ = library_->MakeSolution();
    ASSERT_TRUE(solution_);
    ASSERT_TRUE(WaitForLine(capture, ErrorLine("[jxv] Error in RegOpenKeyEx (2)")));
  }
  void TearDown() override {
    solution_.reset();
    SolutionTest::TearDown();
  }
  void SetNv12() { solution_->SetFormat(640, 480, 640, kVxaFourccNv12); }

  std::unique_ptr<SolutionLibrary> library_;
  tools::UniqueSolution solution_;
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_SETTINGS_APPLYSETTINGSFIXTURE_H_
