// The effect's life as COM sees it: made and released again and again, kept
// loaded while in use, and failing cleanly without the library beside it.
#include <windows.h>
// psapi.h needs windows.h first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/mediafoundation/EffectTest.h"
#include "toolkit/system/ProcessResources.h"

namespace vxa::testing {
namespace {

// The lowest thread-local slot free now: a slot kept by every life shows as
// this rising.
DWORD LowestFreeThreadSlot() {
  const DWORD slot = TlsAlloc();
  TlsFree(slot);
  return slot;
}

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

// Effects made and released one after another; and so again with COM asking
// DllCanUnloadNow after each, as CoFreeUnusedLibraries does, so the library
// is freed and loaded again every time.
TEST_F(LifetimeTest, ManyLivesGiveBackHandlesThreadsSlotsAndMemory) {
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  EngineJournal::SetRecording(false);
  for (const bool unloadEachTime : {false, true}) {
    SCOPED_TRACE(unloadEachTime ? "DllCanUnloadNow after each life" : "lives alone");
    auto life = [&] {
      OneLife();
      if (unloadEachTime) {
        EXPECT_EQ(dll_.CanUnloadNow(), S_OK);
      }
    };
    for (int i = 0; i < 20; ++i) life();  // Lets the heap and Media Foundation settle.
    const tools::ResourceCount before = tools::CountResources();
    const DWORD slotBefore = LowestFreeThreadSlot();
    const double privateBefore = tools::MeasureMemory().privateKiB;
    constexpr int kLives = 300;
    for (int i = 0; i < kLives && !HasFatalFailure(); ++i) life();
    const double grownKiB = tools::MeasureMemory().privateKiB - privateBefore;
    const tools::ResourceCount after = tools::CountResources();
    std::printf("%d lives%s: %s -> %s, private memory %+.0f KiB\n", kLives,
                unloadEachTime ? " with DllCanUnloadNow" : "",
                ::testing::PrintToString(before).c_str(), ::testing::PrintToString(after).c_str(),
                grownKiB);
    EXPECT_EQ(after.threads, before.threads);
    // One handle kept a life would be 300; Media Foundation's own work queues
    // may open one or two meanwhile, when a pipeline ran before in the process.
    EXPECT_LE(after.handles, before.handles + 3) << before << " -> " << after;
    // A thread-local slot kept a life runs the process out of them after
    // about 1,080 lives: the runtime then aborts it.
    EXPECT_LE(LowestFreeThreadSlot(), slotBefore + 2);
    // Each life moves two 460 KB frames; a kilobyte kept a life would be
    // 300 KB. What may stay is the heap's own rounding.
    EXPECT_LT(grownKiB, 150);
    EXPECT_EQ(dll_.CanUnloadNow(), S_OK);
  }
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

// One unlock or release too many is the caller's mistake: it must not count
// against a live effect or a lock taken later, or COM frees the DLL, and the
// library with it, under them.
TEST_F(LifetimeTest, AnUnbalancedUnlockOrReleaseEndsNothingElse) {
  const struct {
    const char* name;
    void (*unbalance)(IClassFactory* factory);
  } cases[] = {
      {"LockServer(FALSE) twice", [](IClassFactory* factory) { factory->LockServer(FALSE); }},
      {"factory released twice", [](IClassFactory* factory) { factory->Release(); }},
  };
  for (const auto& unbalanced : cases) {
    SCOPED_TRACE(unbalanced.name);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(dll_.ClassFactory(&factory), S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    ComPtr<IMFTransform> effect;
    ASSERT_EQ(dll_.TryCreate(&effect), S_OK);
    // Once more than was taken, several times over.
    for (int i = 0; i < 3; ++i) unbalanced.unbalance(factory.Get());
    EXPECT_EQ(dll_.CanUnloadNow(), S_FALSE) << "the DLL may go under a live effect";
    factory.Reset();
    EXPECT_EQ(dll_.CanUnloadNow(), S_FALSE) << "the DLL may go under a live effect";

    // The effect goes; a lock taken after the mistake holds the DLL alone.
    ASSERT_EQ(dll_.ClassFactory(&factory), S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    factory.Reset();
    effect.Reset();
    EXPECT_EQ(dll_.CanUnloadNow(), S_FALSE) << "the lock no longer counts";
    ASSERT_EQ(dll_.ClassFactory(&factory), S_OK);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    factory.Reset();
    EXPECT_EQ(dll_.CanUnloadNow(), S_OK);
  }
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
