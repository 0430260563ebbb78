// A host built the way an MSVC host is, without the C runtime: it registers
// the effect, has COM make it by its class identifier, and pushes one NV12
// sample through it, all through MSVC's virtual tables. Media Foundation's
// interfaces are declared here slot by slot in the SDK's order (MinGW's
// headers do not compile for the MSVC target); slots this host does not call
// are placeholders that keep the count.
//
// No C runtime, so: no exceptions, no RTTI, no library calls; the process
// ends through ExitProcess.
#include "tests/abi/NoRuntimeConsole.h"

using HRESULT = long;
using ULONG = unsigned long;
using DWORD = unsigned long;
using UINT32 = unsigned int;
using UINT64 = unsigned long long;
using BYTE = unsigned char;
using LONGLONG = long long;

// Passed by reference to the system's functions, so the fields must fill 16 bytes with no padding:
// 4 + 2 + 2 + 8.
struct GUID {
  unsigned long data1;
  unsigned short data2;
  unsigned short data3;
  unsigned char data4[8];
};
using REFGUID = const GUID&;

extern "C" {
__declspec(dllimport) HRESULT __stdcall CoInitializeEx(void* reserved, DWORD flags);
__declspec(dllimport) void __stdcall CoUninitialize();
__declspec(dllimport) HRESULT __stdcall CoCreateInstance(REFGUID clsid, void* outer, DWORD context,
                                                         REFGUID iid, void** object);
}

// One virtual table entry each. The signature is arbitrary because a placeholder is not called,
// but the number matters: slots count from 0, IUnknown takes 0 to 2, and a number used twice along
// one chain of interfaces would override the earlier slot instead of adding one, moving every
// later method up by one.
#define SLOT(n) virtual void __stdcall Slot##n() = 0
#define SLOTS2(a, b) \
  SLOT(a);           \
  SLOT(b)

// The three methods at the head of every COM table. A virtual destructor here would add entries
// and shift each interface below.
struct IUnknown {
  virtual HRESULT __stdcall QueryInterface(REFGUID iid, void** object) = 0;
  virtual ULONG __stdcall AddRef() = 0;
  virtual ULONG __stdcall Release() = 0;
};

struct IMFMediaBuffer : IUnknown {
  virtual HRESULT __stdcall Lock(BYTE** bytes, DWORD* maxLength, DWORD* currentLength) = 0;
  virtual HRESULT __stdcall Unlock() = 0;
  virtual HRESULT __stdcall GetCurrentLength(DWORD* length) = 0;
  virtual HRESULT __stdcall SetCurrentLength(DWORD length) = 0;
  virtual HRESULT __stdcall GetMaxLength(DWORD* length) = 0;
};

// IMFAttributes: 30 slots after IUnknown.
struct IMFAttributes : IUnknown {
  // 3-20: GetItem .. DeleteAllItems.
  SLOTS2(3, 4);
  SLOTS2(5, 6);
  SLOTS2(7, 8);
  SLOTS2(9, 10);
  SLOTS2(11, 12);
  SLOTS2(13, 14);
  SLOTS2(15, 16);
  SLOTS2(17, 18);
  SLOTS2(19, 20);
  // Slot 21: IUnknown's three and the 18 placeholders come before it. SetUINT64 is 22 and SetGUID
  // 24, so the SetDouble placeholder between them has to stay.
  virtual HRESULT __stdcall SetUINT32(REFGUID key, UINT32 value) = 0;
  virtual HRESULT __stdcall SetUINT64(REFGUID key, UINT64 value) = 0;
  SLOT(23);  // SetDouble
  virtual HRESULT __stdcall SetGUID(REFGUID key, REFGUID value) = 0;
  // 25-32: SetString .. CopyAllItems.
  SLOTS2(25, 26);
  SLOTS2(27, 28);
  SLOTS2(29, 30);
  SLOTS2(31, 32);
};

// 33-37: GetMajorType .. FreeRepresentation.
struct IMFMediaType : IMFAttributes {
  SLOTS2(33, 34);
  SLOTS2(35, 36);
  SLOT(37);
};

// Continues at 33, after the attributes' last slot 32. GetSampleTime is thus slot 35,
// ConvertToContiguousBuffer 41 and AddBuffer 42. IMFMediaType also starts at 33; the two are
// separate branches, so their placeholder names do not collide.
struct IMFSample : IMFAttributes {
  SLOTS2(33, 34);  // Get/SetSampleFlags
  virtual HRESULT __stdcall GetSampleTime(LONGLONG* time) = 0;
  virtual HRESULT __stdcall SetSampleTime(LONGLONG time) = 0;
  // 37-40: Get/SetSampleDuration, GetBufferCount, GetBufferByIndex.
  SLOTS2(37, 38);
  SLOTS2(39, 40);
  virtual HRESULT __stdcall ConvertToContiguousBuffer(IMFMediaBuffer** buffer) = 0;
  virtual HRESULT __stdcall AddBuffer(IMFMediaBuffer* buffer) = 0;
  // 43-46: RemoveBufferByIndex .. CopyToBuffer.
  SLOTS2(43, 44);
  SLOTS2(45, 46);
};

// Shared with the effect by address in ProcessOutput, so the order and widths of the fields are
// part of the binary interface; the compiler's usual alignment supplies the padding before the
// pointers.
struct MFT_OUTPUT_DATA_BUFFER {
  DWORD streamId;
  IMFSample* sample;
  DWORD status;
  IUnknown* events;
};

struct IMFTransform : IUnknown {
  // 3-14: GetStreamLimits .. GetOutputAvailableType.
  SLOTS2(3, 4);
  SLOTS2(5, 6);
  SLOTS2(7, 8);
  SLOTS2(9, 10);
  SLOTS2(11, 12);
  SLOTS2(13, 14);
  virtual HRESULT __stdcall SetInputType(DWORD stream, IMFMediaType* type, DWORD flags) = 0;
  virtual HRESULT __stdcall SetOutputType(DWORD stream, IMFMediaType* type, DWORD flags) = 0;
  // 17-22: GetInputCurrentType .. ProcessEvent.
  SLOTS2(17, 18);
  SLOTS2(19, 20);
  SLOTS2(21, 22);
  // Slot 23. This host sends no message, but the entry keeps ProcessInput at 24 and ProcessOutput
  // at 25.
  virtual HRESULT __stdcall ProcessMessage(int message, unsigned long long parameter) = 0;
  virtual HRESULT __stdcall ProcessInput(DWORD stream, IMFSample* sample, DWORD flags) = 0;
  virtual HRESULT __stdcall ProcessOutput(DWORD flags, DWORD count, MFT_OUTPUT_DATA_BUFFER* buffers,
                                          DWORD* status) = 0;
};

extern "C" {
__declspec(dllimport) HRESULT __stdcall MFStartup(ULONG version, DWORD flags);
__declspec(dllimport) HRESULT __stdcall MFShutdown();
__declspec(dllimport) HRESULT __stdcall MFCreateMediaType(IMFMediaType** type);
__declspec(dllimport) HRESULT __stdcall MFCreateSample(IMFSample** sample);
__declspec(dllimport) HRESULT __stdcall MFCreateMemoryBuffer(DWORD length, IMFMediaBuffer** buffer);
}

namespace {

// The same class identifier that RegistrationTest.cpp spells out in its registry key;
// CoCreateInstance finds the effect by it, so the two must change together.
constexpr GUID kEffectClass = {
    0x1eb18cdd, 0xacf1, 0x4d86, {0x89, 0xe1, 0x3e, 0xe4, 0xb4, 0xa8, 0xff, 0xb8}};
constexpr GUID kTransformInterface = {
    0xbf94c121, 0x5b05, 0x4e6f, {0x80, 0x00, 0xba, 0x59, 0x89, 0x61, 0x41, 0x4d}};
constexpr GUID kMajorType = {
    0x48eba18e, 0xf8c9, 0x4687, {0xbf, 0x11, 0x0a, 0x74, 0xc9, 0xf9, 0x6a, 0x8f}};
constexpr GUID kSubtype = {
    0xf7e34c9a, 0x42e8, 0x4714, {0xb7, 0x4b, 0xcb, 0x29, 0xd7, 0x2c, 0x35, 0xe5}};
constexpr GUID kFrameSize = {
    0x1652c33d, 0xd6b2, 0x4012, {0xb8, 0x34, 0x72, 0x03, 0x08, 0x49, 0xa3, 0x7d}};
constexpr GUID kVideo = {
    0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID kNv12 = {
    0x3231564e, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

constexpr ULONG kMediaFoundationVersion = 0x20070;
constexpr DWORD kInprocServer = 1;
constexpr UINT32 kWidth = 64;
constexpr UINT32 kHeight = 48;
// 64 * 48 = 3072 bytes of luma and half as many of chroma, 4608 in all.
constexpr DWORD kFrameBytes = kWidth * kHeight * 3 / 2;

// The leading :: is needed: inside this namespace the two-argument Fail hides the global one with
// three. Since it does not return, callers go on without a branch for the failed case.
[[noreturn]] void Fail(const char* what, unsigned int code) {
  ::Fail("msvc effect host", what, code);
}

// Stricter than the usual FAILED test: any result but 0 ends the run, success codes such as
// S_FALSE included. The code tells the steps apart, except that both type calls share 9.
void Check(HRESULT result, const char* what, unsigned int code) {
  if (result != 0) Fail(what, code);
}

// Returns a sample the caller must release. Byte i holds i * 7 + 3 modulo 256: 3, 10, 17 and so
// on, with byte 37 wrapping from 262 to 6. The pattern repeats only after 256 bytes, four rows, so
// a shift by a byte or by a row shows up in CheckFrame.
IMFSample* FrameSample() {
  IMFMediaBuffer* buffer = nullptr;
  IMFSample* sample = nullptr;
  Check(MFCreateMemoryBuffer(kFrameBytes, &buffer), "MFCreateMemoryBuffer", 10);
  BYTE* bytes = nullptr;
  Check(buffer->Lock(&bytes, nullptr, nullptr), "Lock", 11);
  for (DWORD i = 0; i < kFrameBytes; ++i) bytes[i] = static_cast<BYTE>(i * 7 + 3);
  buffer->Unlock();
  // A new memory buffer has a current length of 0 whatever was written to it; without this call
  // the sample would count as empty.
  buffer->SetCurrentLength(kFrameBytes);
  Check(MFCreateSample(&sample), "MFCreateSample", 12);
  Check(sample->AddBuffer(buffer), "AddBuffer", 13);
  sample->SetSampleTime(1000);
  // The sample took its own reference in AddBuffer, so the buffer lives on with it.
  buffer->Release();
  return sample;
}

// Passes only if the effect hands the frame through unchanged: same length, same pattern as
// FrameSample writes, same time of 1000. The formula and the time are repeated here and must
// follow any change there.
void CheckFrame(IMFSample* sample) {
  IMFMediaBuffer* buffer = nullptr;
  Check(sample->ConvertToContiguousBuffer(&buffer), "ConvertToContiguousBuffer", 20);
  BYTE* bytes = nullptr;
  DWORD length = 0;
  Check(buffer->Lock(&bytes, nullptr, &length), "Lock of the output", 21);
  if (length != kFrameBytes) Fail("the output has the wrong length", 22);
  for (DWORD i = 0; i < kFrameBytes; ++i) {
    if (bytes[i] != static_cast<BYTE>(i * 7 + 3)) Fail("the output is not the input", 23);
  }
  buffer->Unlock();
  buffer->Release();
  LONGLONG time = 0;
  if (sample->GetSampleTime(&time) != 0 || time != 1000) Fail("the sample time was lost", 24);
}

}  // namespace

// The linker's default entry point for a console program. No runtime runs before it, so no dynamic
// initialisers would either; the constants above are constexpr and need none.
extern "C" void mainCRTStartup() {
  Check(CoInitializeEx(nullptr, 0), "CoInitializeEx", 2);
  Check(MFStartup(kMediaFoundationVersion, 0), "MFStartup", 3);
  // Loaded by path just to reach the two registration functions. The handle is kept to the end
  // because unregisterServer points into this module.
  void* effectDll = LoadLibraryW(VXA_EFFECT_PATH);
  if (effectDll == nullptr) Fail("cannot load VXAVideoEffect.dll", 4);
  using Entry = HRESULT(__stdcall*)();
  auto registerServer = reinterpret_cast<Entry>(GetProcAddress(effectDll, "DllRegisterServer"));
  auto unregisterServer = reinterpret_cast<Entry>(GetProcAddress(effectDll, "DllUnregisterServer"));
  if (registerServer == nullptr || unregisterServer == nullptr)
    Fail("the entry points are missing", 5);
  Check(registerServer(), "DllRegisterServer", 6);

  // COM finds the module through the registry entries just written, so this must follow
  // registerServer.
  IMFTransform* effect = nullptr;
  Check(CoCreateInstance(kEffectClass, nullptr, kInprocServer, kTransformInterface,
                         reinterpret_cast<void**>(&effect)),
        "CoCreateInstance", 7);
  IMFMediaType* type = nullptr;
  Check(MFCreateMediaType(&type), "MFCreateMediaType", 8);
  type->SetGUID(kMajorType, kVideo);
  type->SetGUID(kSubtype, kNv12);
  // Width in the upper 32 bits, height in the lower: 64 and 48 give 0x0000004000000030. The cast
  // comes first because shifting a 32-bit value by 32 is undefined.
  type->SetUINT64(kFrameSize, static_cast<UINT64>(kWidth) << 32 | kHeight);
  Check(effect->SetInputType(0, type, 0), "SetInputType", 9);
  Check(effect->SetOutputType(0, type, 0), "SetOutputType", 9);
  type->Release();

  IMFSample* input = FrameSample();
  Check(effect->ProcessInput(0, input, 0), "ProcessInput", 14);
  // A null sample asks the effect to supply its own. The reference that comes back belongs to this
  // host, which releases it after the check.
  MFT_OUTPUT_DATA_BUFFER output{0, nullptr, 0, nullptr};
  DWORD status = 0;
  Check(effect->ProcessOutput(0, 1, &output, &status), "ProcessOutput", 15);
  if (output.sample == nullptr) Fail("no output sample", 16);
  CheckFrame(output.sample);
  output.sample->Release();
  input->Release();
  // A result of 0 shows that nobody holds the effect any more, which must be so before its module
  // is freed below.
  if (effect->Release() != 0) Fail("the effect is still referenced", 17);

  Check(unregisterServer(), "DllUnregisterServer", 18);
  FreeLibrary(effectDll);
  MFShutdown();
  CoUninitialize();
  Print("msvc effect host: CoCreateInstance, one sample through the effect\n");
  ExitProcess(0);
}
