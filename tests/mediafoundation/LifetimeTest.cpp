// The effect's life as COM sees it: made and released again and again, kept
// loaded while in use, and failing cleanly without the library beside it.
#include <windows.h>
// psapi.h needs windows.h first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/mediafoundation/EffectTest.h"
#include "toolkit/system/ProcessResources.h"

namespace vxa::testing {
namespace {

class LifetimeTest : public EffectTest {
 protected:
  // One life: made, given types (which makes the library's object with its
  // engines and watcher thread), one framed sample with faces, released.
  void OneLife() {
    ComPtr<IMFTransform> effect = dll_.Create();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(SetTypes(effect.Get(), VideoType(MFVideoFormat_NV12, kWidth, kHeight).Get()), S_OK);
    ComPtr<IMFSample> input = FrameSample(kNv12Bytes, 4);
    AttachFaces(input.Get(), {FaceRectInfo{{1 << 29, 1 << 29, 1 << 30, 1 << 30}, 50}});
    ASSERT_NE(Push(effect.Get(), input.Get()), nullptr);
  }
};

TEST_F(LifetimeTest, HundredLivesGiveBackHandlesThreadsAndMemory) {
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  EngineJournal::SetRecording(false);
  for (int i = 0; i < 20; ++i) OneLife();  // Lets the heap and Media Foundation settle.
  const tools::ResourceCount before = tools::CountResources();
  const double privateBefore = tools::MeasureMemory().privateKiB;
  for (int i = 0; i < 100; ++i) OneLife();
  const tools::ResourceCount after = tools::CountResources();
  EXPECT_EQ(after.threads, before.threads);
  // One handle kept a life would be 100; Media Foundation's own work queues
  // may open one or two meanwhile, when a pipeline ran before in the process.
  EXPECT_LE(after.handles, before.handles + 3) << before << " -> " << after;
  // Each life moves two 460 KB frames; one frame kept a life would be 46 MB.
  // What may stay is the heap's own rounding and fragmentation.
  EXPECT_LT(tools::MeasureMemory().privateKiB - privateBefore, 2 * 1024);
  EXPECT_EQ(dll_.CanUnloadNow(), S_OK);
}

TEST_F(LifetimeTest, TheDllStaysLoadedWhileAnEffectOrALockLives) {
  EXPECT_EQ(dll_.CanUnloadNow(), S_OK);
  ComPtr<IMFTransform> effect = dll_.Create();
  EXPECT_EQ(dll_.CanUnloadNow(), S_FALSE);
  effect.Reset();
  EXPECT_EQ(dll_.CanUnloadNow(), S_OK);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(dll_.ClassFactory(&factory), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  EXPECT_EQ(dll_.CanUnloadNow(), S_FALSE);
  ASSERT_EQ(dll_.ClassFactory(&factory), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  ComPtr<IUnknown> aggregated;
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.Get()),
                                    IID_PPV_ARGS(&aggregated)),
            CLASS_E_NOAGGREGATION);
  factory.Reset();
  EXPECT_EQ(dll_.CanUnloadNow(), S_OK);
}

TEST_F(LifetimeTest, WithoutTheLibraryCreationFailsWithOneErrorLine) {
  EffectDll alone(EffectFolder::kWithoutLibrary);
  DebugCapture capture;
  ComPtr<IMFTransform> effect;
  EXPECT_EQ(alone.TryCreate(&effect), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(effect, nullptr);
  const std::vector<std::string> lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::StartsWith("[VXAVideoEffect][ERROR] cannot load "));
  EXPECT_THAT(lines[0], ::testing::HasSubstr("VXASolution.dll (error 126)"));
  EXPECT_EQ(alone.CanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace vxa::testing
