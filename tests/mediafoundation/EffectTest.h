#ifndef VXA_TESTS_MEDIAFOUNDATION_EFFECTTEST_H_
#define VXA_TESTS_MEDIAFOUNDATION_EFFECTTEST_H_

// One effect with NV12 640 x 480 set, the journal empty and nothing on; the
// settings are written before the types, so the library reads them as the
// format arrives.

#include "settings/SettingsContract.h"
#include "tests/host/SolutionTest.h"
#include "tests/mediafoundation/EffectHost.h"

namespace vxa::testing {

constexpr UINT32 kWidth = 640;
constexpr UINT32 kHeight = 480;
constexpr DWORD kNv12Bytes = kWidth * kHeight * 3 / 2;

class EffectTest : public SolutionTest {
 protected:
  // Writes |solutionBits|, then makes the effect and gives it its types.
  void StartWith(uint32_t solutionBits) {
    WriteDwordValue(kSettingsKeyPath, kSolutionValue, solutionBits);
    effect_ = dll_.Create();
    ASSERT_NE(effect_, nullptr);
    ASSERT_EQ(SetTypes(effect_.Get(), VideoType(MFVideoFormat_NV12, kWidth, kHeight).Get()), S_OK);
  }
  void TearDown() override {
    effect_.Reset();
    SolutionTest::TearDown();
  }

  EffectDll dll_;
  ComPtr<IMFTransform> effect_;
};

// Journal entries whose text starts with |prefix|.
inline size_t CallsStartingWith(const std::string& prefix) {
  size_t count = 0;
  for (const std::string& text : EngineJournal::Texts()) {
    if (text.rfind(prefix, 0) == 0) ++count;
  }
  return count;
}

}  // namespace vxa::testing

#endif  // VXA_TESTS_MEDIAFOUNDATION_EFFECTTEST_H_
