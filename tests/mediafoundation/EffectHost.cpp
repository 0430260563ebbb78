/*
 * Drives the video effect from a test: it loads the DLL, gets effects from its class factory, and
 * makes and reads the media types and samples they work on. A global test environment brackets the
 * run with COM and Media Foundation startup and shutdown. EffectDll keeps the module that its
 * effects run in, so an effect has to be released before its EffectDll goes. Types must be set
 * before Push sends a sample through. Most helpers record a failed step as a test failure and
 * carry on.
 */
#include "tests/mediafoundation/EffectHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vxa::testing {
namespace {

// Media Foundation started once for the whole test program, as a host does.
class MediaFoundationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // S_FALSE, which COM returns when the thread is already initialised, fails here too. COM comes
    // before MFStartup and is closed after MFShutdown.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(MFStartup(MF_VERSION, MFSTARTUP_FULL), S_OK);
  }
  void TearDown() override {
    MFShutdown();
    CoUninitialize();
  }
};

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership and deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new MediaFoundationEnvironment);

// The build gives forward slashes; Windows paths have backslashes.
std::wstring WindowsPath(const char* text) {
  std::wstring path(text, text + std::char_traits<char>::length(text));
  for (wchar_t& unit : path) {
    if (unit == L'/') unit = L'\\';
  }
  return path;
}

using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using NoArguments = HRESULT(STDAPICALLTYPE*)();

}  // namespace

const GUID kCameraOwnItem = {
    0x5c3a1d7e, 0x2b4f, 0x4e61, {0x9a, 0x10, 0x3d, 0x55, 0x7e, 0x21, 0x0b, 0x42}};

std::wstring EffectPath(EffectFolder folder) {
  return WindowsPath(folder == EffectFolder::kWithLibrary ? VXA_MF_EFFECT_WITH_LIBRARY
                                                          : VXA_MF_EFFECT_WITHOUT_LIBRARY);
}

// A failed load is recorded without throwing, so the object still exists afterwards. ClassFactory
// then answers E_FAIL if the export can't be found.
EffectDll::EffectDll(EffectFolder folder) {
  std::string error;
  EXPECT_TRUE(module_.Open(folder == EffectFolder::kWithLibrary ? VXA_MF_EFFECT_WITH_LIBRARY
                                                                : VXA_MF_EFFECT_WITHOUT_LIBRARY,
                           &error))
      << error;
}

HRESULT EffectDll::ClassFactory(ComPtr<IClassFactory>* factory) const {
  auto getClassObject = module_.Find<GetClassObject>("DllGetClassObject");
  if (getClassObject == nullptr) return E_FAIL;
  // ReleaseAndGetAddressOf drops whatever the caller's pointer held, so it can be reused without a
  // leak.
  return getClassObject(CLSID_VXAVideoEffect, IID_PPV_ARGS(factory->ReleaseAndGetAddressOf()));
}

// If the factory can't be had, its error is returned and the caller's effect pointer is left as it
// was.
HRESULT EffectDll::TryCreate(ComPtr<IMFTransform>* effect) const {
  ComPtr<IClassFactory> factory;
  HRESULT result = ClassFactory(&factory);
  if (SUCCEEDED(result)) {
    result = factory->CreateInstance(nullptr, IID_PPV_ARGS(effect->ReleaseAndGetAddressOf()));
  }
  return result;
}

ComPtr<IMFTransform> EffectDll::Create() const {
  ComPtr<IMFTransform> effect;
  const HRESULT result = TryCreate(&effect);
  EXPECT_EQ(result, S_OK);
  return effect;
}

HRESULT EffectDll::CanUnloadNow() const { return module_.Find<NoArguments>("DllCanUnloadNow")(); }
HRESULT EffectDll::Register() const { return module_.Find<NoArguments>("DllRegisterServer")(); }
HRESULT EffectDll::Unregister() const { return module_.Find<NoArguments>("DllUnregisterServer")(); }

ComPtr<IMFMediaType> VideoType(const GUID& subtype, UINT32 width, UINT32 height,
                               std::optional<INT32> stride) {
  ComPtr<IMFMediaType> type;
  EXPECT_EQ(MFCreateMediaType(&type), S_OK);
  type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
  type->SetGUID(MF_MT_SUBTYPE, subtype);
  MFSetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, width, height);
  MFSetAttributeRatio(type.Get(), MF_MT_FRAME_RATE, 30000, 1001);
  MFSetAttributeRatio(type.Get(), MF_MT_PIXEL_ASPECT_RATIO, 1, 1);
  type->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
  // The attribute is unsigned, so a negative stride is stored by its bit pattern: -640 becomes
  // 4294966656, and casting back to INT32 gives -640 again.
  if (stride) type->SetUINT32(MF_MT_DEFAULT_STRIDE, static_cast<UINT32>(*stride));
  return type;
}

// Stops at a refused input type, so the output type is then never tried.
HRESULT SetTypes(IMFTransform* effect, IMFMediaType* type) {
  const HRESULT result = effect->SetInputType(0, type, 0);
  return FAILED(result) ? result : effect->SetOutputType(0, type, 0);
}

ComPtr<IMFSample> FrameSample(DWORD bytes, uint8_t seed) {
  ComPtr<IMFMediaBuffer> buffer;
  ComPtr<IMFSample> sample;
  EXPECT_EQ(MFCreateMemoryBuffer(bytes, &buffer), S_OK);
  BYTE* data = nullptr;
  buffer->Lock(&data, nullptr, nullptr);
  // The cast wraps the sum: seed 250 gives 250, then 1 (257 - 256), then 8.
  for (DWORD i = 0; i < bytes; ++i) data[i] = static_cast<BYTE>(seed + i * 7);
  buffer->Unlock();
  // A new memory buffer has a current length of 0. Without this call readers such as SampleBytes
  // would see no data.
  buffer->SetCurrentLength(bytes);
  EXPECT_EQ(MFCreateSample(&sample), S_OK);
  sample->AddBuffer(buffer.Get());
  sample->SetSampleTime(1000);
  sample->SetSampleDuration(333333);
  return sample;
}

// Joins the sample's buffers into one first, so the result covers them all. The bytes are copied
// out while the lock is held, as the pointer is not valid after Unlock. Failure to join gives an
// empty vector.
std::vector<uint8_t> SampleBytes(IMFSample* sample) {
  ComPtr<IMFMediaBuffer> buffer;
  if (FAILED(sample->ConvertToContiguousBuffer(&buffer))) return {};
  BYTE* data = nullptr;
  DWORD length = 0;
  buffer->Lock(&data, nullptr, &length);
  std::vector<uint8_t> bytes(data, data + length);
  buffer->Unlock();
  return bytes;
}

// The blob is a header followed directly by the face records. With two faces, Size is sizeof
// header + 2 * sizeof(FaceRectInfo) and Count is 2. An empty list still attaches a blob with Count
// 0, which FacesOf returns as an empty vector, not as nullopt.
void AttachFaces(IMFSample* sample, const std::vector<FaceRectInfo>& faces) {
  std::vector<uint8_t> blob(sizeof(mf::FaceRectInfoBlobHeader) +
                            faces.size() * sizeof(FaceRectInfo));
  const mf::FaceRectInfoBlobHeader header{static_cast<ULONG>(blob.size()),
                                          static_cast<ULONG>(faces.size())};
  std::memcpy(blob.data(), &header, sizeof header);
  // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
  if (!faces.empty()) {
    std::memcpy(blob.data() + sizeof header, faces.data(), faces.size() * sizeof(FaceRectInfo));
  }
  ComPtr<IMFAttributes> metadata;
  ASSERT_EQ(MFCreateAttributes(&metadata, 2), S_OK);
  metadata->SetBlob(MF_CAPTURE_METADATA_FACEROIS, blob.data(), static_cast<UINT32>(blob.size()));
  metadata->SetUINT32(kCameraOwnItem, 77);
  sample->SetUnknown(MFSampleExtension_CaptureMetadata, metadata.Get());
}

ComPtr<IMFAttributes> CaptureMetadataOf(IMFAttributes* sample) {
  ComPtr<IMFAttributes> metadata;
  sample->GetUnknown(MFSampleExtension_CaptureMetadata, IID_PPV_ARGS(&metadata));
  return metadata;
}

std::optional<std::vector<FaceRectInfo>> FacesOf(IMFAttributes* sample) {
  ComPtr<IMFAttributes> metadata = CaptureMetadataOf(sample);
  UINT32 size = 0;
  if (metadata == nullptr || FAILED(metadata->GetBlobSize(MF_CAPTURE_METADATA_FACEROIS, &size))) {
    return std::nullopt;
  }
  std::vector<uint8_t> blob(size);
  metadata->GetBlob(MF_CAPTURE_METADATA_FACEROIS, blob.data(), size, &size);
  // Copied out with memcpy, since a byte vector isn't typed as a header and the records after it
  // are read the same way.
  mf::FaceRectInfoBlobHeader header{};
  std::memcpy(&header, blob.data(), sizeof header);
  EXPECT_EQ(header.Size, size);
  // Size counts the header too, so it must match what Count implies exactly.
  EXPECT_EQ(size, sizeof header + header.Count * sizeof(FaceRectInfo));
  std::vector<FaceRectInfo> faces(header.Count);
  std::memcpy(faces.data(), blob.data() + sizeof header, faces.size() * sizeof(FaceRectInfo));
  return faces;
}

// The zeroed output has a null pSample, which asks the effect to supply the sample itself. The
// reference that comes back belongs to the caller, so Adopted takes it over without adding one. If
// ProcessOutput leaves pSample null, the result is null.
ComPtr<IMFSample> Push(IMFTransform* effect, IMFSample* input) {
  EXPECT_EQ(effect->ProcessInput(0, input, 0), S_OK);
  MFT_OUTPUT_DATA_BUFFER output{};
  DWORD status = 0;
  EXPECT_EQ(effect->ProcessOutput(0, 1, &output, &status), S_OK);
  return Adopted(output.pSample);
}

}  // namespace vxa::testing
