#ifndef VXA_TESTS_MEDIAFOUNDATION_EFFECTHOST_H_
#define VXA_TESTS_MEDIAFOUNDATION_EFFECTHOST_H_

// A test host of our own for the video effect: it loads VXAVideoEffect.dll
// from a folder as COM would, makes effects through its class factory, and
// builds and reads the samples a pipeline would send.
//
//   EffectDll dll(EffectFolder::kWithLibrary);
//   ComPtr<IMFTransform> effect = dll.Create();
//   SetTypes(effect.Get(), VideoType(MFVideoFormat_NV12, 640, 480));
//   ComPtr<IMFSample> out = Push(effect.Get(), FrameSample(layoutBytes, 7));

#include <windows.h>
// The Media Foundation headers need windows.h first.
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mftransform.h>
#include <wrl/client.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "integrations/mediafoundation/EffectGuids.h"
#include "toolkit/system/HostLibrary.h"

namespace vxa::mf {

// For expectations on faces; found by argument-dependent lookup.
inline bool operator==(const FaceRectInfo& a, const FaceRectInfo& b) {
  return a.Region.left == b.Region.left && a.Region.top == b.Region.top &&
         a.Region.right == b.Region.right && a.Region.bottom == b.Region.bottom &&
         a.confidenceLevel == b.confidenceLevel;
}
inline void PrintTo(const FaceRectInfo& face, std::ostream* out) {
  *out << "{" << face.Region.left << "," << face.Region.top << "," << face.Region.right << ","
       << face.Region.bottom << " conf " << face.confidenceLevel << "}";
}

}  // namespace vxa::mf

namespace vxa::testing {

using mf::FaceRectInfo;
using Microsoft::WRL::ComPtr;

enum class EffectFolder {
  kWithLibrary,     // The effect, VXASolution.dll and the full fake engines.
  kWithoutLibrary,  // The effect alone.
};

// The effect's file in |folder|, as a Windows path.
std::wstring EffectPath(EffectFolder folder);

class EffectDll {
 public:
  explicit EffectDll(EffectFolder folder = EffectFolder::kWithLibrary);

  // A new effect; null (with a test failure) when CreateInstance fails.
  [[nodiscard]] ComPtr<IMFTransform> Create() const;
  HRESULT ClassFactory(ComPtr<IClassFactory>* factory) const;
  // What CreateInstance returns.
  HRESULT TryCreate(ComPtr<IMFTransform>* effect) const;
  [[nodiscard]] HRESULT CanUnloadNow() const;
  [[nodiscard]] HRESULT Register() const;
  [[nodiscard]] HRESULT Unregister() const;

 private:
  tools::HostLibrary module_;
};

// An uncompressed video type with frame rate, aspect and interlacing set,
// and MF_MT_DEFAULT_STRIDE when |stride| is given.
ComPtr<IMFMediaType> VideoType(const GUID& subtype, UINT32 width, UINT32 height,
                               std::optional<INT32> stride = std::nullopt);
// Sets the input type and then the same type as output; the first failure.
HRESULT SetTypes(IMFTransform* effect, IMFMediaType* type);

// A sample of |bytes| bytes, each (seed + index * 7) & 0xFF, time 1000,
// duration 333333.
ComPtr<IMFSample> FrameSample(DWORD bytes, uint8_t seed);
std::vector<uint8_t> SampleBytes(IMFSample* sample);

// Gives |sample| capture metadata with these faces and one item of the
// camera's own (kCameraOwnItem) set to 77.
void AttachFaces(IMFSample* sample, const std::vector<FaceRectInfo>& faces);
extern const GUID kCameraOwnItem;
// The capture-metadata store of a sample (or of its attributes), or null.
ComPtr<IMFAttributes> CaptureMetadataOf(IMFAttributes* sample);
// Its faces; nullopt when it carries no face-region blob.
std::optional<std::vector<FaceRectInfo>> FacesOf(IMFAttributes* sample);

// Takes over the reference a call handed out. (MinGW's ComPtr::Attach adds
// a reference of its own, unlike Microsoft's, so it is not used here.)
template <typename Interface>
ComPtr<Interface> Adopted(Interface* owned) {
  ComPtr<Interface> pointer(owned);
  if (owned != nullptr) owned->Release();
  return pointer;
}

// ProcessInput then ProcessOutput with no sample of the caller's; the output,
// or null with a test failure.
ComPtr<IMFSample> Push(IMFTransform* effect, IMFSample* input);

}  // namespace vxa::testing

#endif  // VXA_TESTS_MEDIAFOUNDATION_EFFECTHOST_H_
