// Registration as an installer does it: the class in the registry, the
// effect in Media Foundation's list of video effects, and both gone again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mediafoundation/EffectTest.h"

namespace vxa::testing {
namespace {

// The classes MFTEnumEx lists for video effects, with NV12 input when asked.
std::vector<CLSID> VideoEffectsListed(bool nv12Input) {
  MFT_REGISTER_TYPE_INFO nv12{MFMediaType_Video, MFVideoFormat_NV12};
  IMFActivate** activates = nullptr;
  UINT32 count = 0;
  // A null input type turns the input filter off, and the null output type accepts any output.
  EXPECT_EQ(MFTEnumEx(MFT_CATEGORY_VIDEO_EFFECT, MFT_ENUM_FLAG_ALL, nv12Input ? &nv12 : nullptr,
                      nullptr, &activates, &count),
            S_OK);
  std::vector<CLSID> classes;
  for (UINT32 i = 0; i < count; ++i) {
    CLSID clsid{};
    // An entry with no class id is left out of the result but still released below.
    if (SUCCEEDED(activates[i]->GetGUID(MFT_TRANSFORM_CLSID_Attribute, &clsid))) {
      classes.push_back(clsid);
    }
    // The caller owns a reference to each activation object as well as the array itself, so both
    // are given back.
    activates[i]->Release();
  }
  CoTaskMemFree(activates);
  return classes;
}

bool Listed(const std::vector<CLSID>& classes) {
  for (const CLSID& clsid : classes) {
    if (clsid == CLSID_VXAVideoEffect) return true;
  }
  return false;
}

std::wstring RegistryText(const wchar_t* key, const wchar_t* name) {
  wchar_t text[1024] = {};
  DWORD size = sizeof text;
  // A null name reads the key's default value. The size goes in as bytes, 2048 for 1024 wide
  // characters. Any failure, including a value that is too long or not a string, gives the same
  // marker as an absent one.
  if (RegGetValueW(HKEY_CLASSES_ROOT, key, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS) {
    return L"<missing>";
  }
  return text;
}

class RegistrationTest : public EffectTest {
 protected:
  void TearDown() override {
    // Clean-up after every case, including those that unregistered already.
    static_cast<void>(dll_.Unregister());
    EffectTest::TearDown();
  }
};

constexpr wchar_t kServerKey[] = L"CLSID\\{1EB18CDD-ACF1-4D86-89E1-3EE4B4A8FFB8}\\InprocServer32";

TEST_F(RegistrationTest, RegisteredItIsListedAndMadeByCom) {
  ASSERT_EQ(dll_.Register(), S_OK);
  EXPECT_TRUE(Listed(VideoEffectsListed(false)));
  // Being found with the filter on means the registration itself names NV12 as an input type.
  EXPECT_TRUE(Listed(VideoEffectsListed(true)));
  EXPECT_EQ(RegistryText(kServerKey, nullptr), EffectPath(EffectFolder::kWithLibrary));
  EXPECT_EQ(RegistryText(kServerKey, L"ThreadingModel"), L"Both");

  ComPtr<IMFTransform> effect;
  // Here COM finds and loads the DLL from the registry entries, without the fixture's dll_
  // creating the object.
  ASSERT_EQ(
      CoCreateInstance(CLSID_VXAVideoEffect, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&effect)),
      S_OK);
  ASSERT_EQ(SetTypes(effect.Get(), VideoType(MFVideoFormat_YUY2, 64, 48).Get()), S_OK);
  // YUY2 takes two bytes per pixel, so the frame is 64 * 48 * 2 = 6144 bytes.
  ComPtr<IMFSample> input = FrameSample(64 * 48 * 2, 8);
  ComPtr<IMFSample> output = Push(effect.Get(), input.Get());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(SampleBytes(output.Get()), SampleBytes(input.Get()));
}

TEST_F(RegistrationTest, UnregisteredItIsGoneAndTwiceIsNoError) {
  ASSERT_EQ(dll_.Register(), S_OK);
  // Registering over an existing registration has to succeed, and the single Unregister below has
  // to remove what both calls left.
  ASSERT_EQ(dll_.Register(), S_OK);
  ASSERT_EQ(dll_.Unregister(), S_OK);
  EXPECT_FALSE(Listed(VideoEffectsListed(false)));
  EXPECT_FALSE(Listed(VideoEffectsListed(true)));
  EXPECT_EQ(RegistryText(kServerKey, nullptr), L"<missing>");
  ComPtr<IMFTransform> effect;
  EXPECT_EQ(
      CoCreateInstance(CLSID_VXAVideoEffect, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&effect)),
      REGDB_E_CLASSNOTREG);
  EXPECT_EQ(dll_.Unregister(), S_OK);
}

}  // namespace
}  // namespace vxa::testing
