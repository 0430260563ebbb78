/*
 * Translates Media Foundation video types into FrameLayouts and makes the type objects handed to
 * callers. ReadFrameLayout checks the attributes and leaves the size and stride limits to
 * MakeFrameLayout. The functions that make types detach the new object only after every step has
 * succeeded, so a failure leaves the caller a null pointer and releases the unfinished type.
 */
#include "integrations/mediafoundation/MediaTypes.h"

#include <wrl/client.h>

#include <cstdint>

#include "VXASolution.h"

using Microsoft::WRL::ComPtr;

namespace vxa::mf {
namespace {

// In the order offered: index 0 is NV12, 1 is YUY2, 2 ends the list. ReadFrameLayout must accept
// each subtype listed here.
const GUID* const kOfferedSubtypes[] = {&MFVideoFormat_NV12, &MFVideoFormat_YUY2};

}  // namespace

HRESULT ReadFrameLayout(IMFMediaType* type, FrameLayout* layout) {
  if (type == nullptr) return E_POINTER;
  GUID major{};
  GUID subtype{};
  if (FAILED(type->GetGUID(MF_MT_MAJOR_TYPE, &major)) || major != MFMediaType_Video) {
    return MF_E_INVALIDMEDIATYPE;
  }
  if (FAILED(type->GetGUID(MF_MT_SUBTYPE, &subtype))) return MF_E_INVALIDMEDIATYPE;
  uint32_t fourcc = 0;
  if (subtype == MFVideoFormat_NV12) fourcc = kVxaFourccNv12;
  if (subtype == MFVideoFormat_YUY2) fourcc = kVxaFourccYuy2;
  UINT32 width = 0;
  UINT32 height = 0;
  if (fourcc == 0 || FAILED(MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height))) {
    return MF_E_INVALIDMEDIATYPE;
  }
  // The attribute holds a signed stride stored in a UINT32.
  UINT32 storedStride = 0;
  uint32_t stride = 0;
  if (SUCCEEDED(type->GetUINT32(MF_MT_DEFAULT_STRIDE, &storedStride))) {
    // A stride of -1280 is stored as 4294966016 and would pass for a huge one without the cast.
    // Zero is refused here because MakeFrameLayout would take it as no stride given.
    if (static_cast<int32_t>(storedStride) <= 0) return MF_E_INVALIDMEDIATYPE;
    stride = storedStride;
  }
  return MakeFrameLayout(fourcc, width, height, stride, layout) ? S_OK : MF_E_INVALIDMEDIATYPE;
}

HRESULT MakeOfferedType(DWORD index, IMFMediaType** type) {
  if (type == nullptr) return E_POINTER;
  *type = nullptr;
  if (index >= sizeof kOfferedSubtypes / sizeof kOfferedSubtypes[0]) return MF_E_NO_MORE_TYPES;
  ComPtr<IMFMediaType> offered;
  HRESULT result = MFCreateMediaType(&offered);
  if (SUCCEEDED(result)) result = offered->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
  if (SUCCEEDED(result)) result = offered->SetGUID(MF_MT_SUBTYPE, *kOfferedSubtypes[index]);
  if (SUCCEEDED(result)) *type = offered.Detach();
  return result;
}

HRESULT CloneMediaType(IMFMediaType* type, IMFMediaType** clone) {
  if (clone == nullptr) return E_POINTER;
  *clone = nullptr;
  ComPtr<IMFMediaType> copy;
  HRESULT result = MFCreateMediaType(&copy);
  if (SUCCEEDED(result)) result = type->CopyAllItems(copy.Get());
  if (SUCCEEDED(result)) *clone = copy.Detach();
  return result;
}

}  // namespace vxa::mf
