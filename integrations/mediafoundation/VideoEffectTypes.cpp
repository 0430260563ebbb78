// Type negotiation: NV12 or YUY2 of any size in, the very same type out. The
// input type leads: set under an output type that differs, it takes the
// output type along and the next ProcessOutput reports the change.
#include "integrations/mediafoundation/MediaTypes.h"
#include "integrations/mediafoundation/VideoEffect.h"

using Microsoft::WRL::ComPtr;

namespace vxa::mf {
namespace {

// Index 0 is the other stream's type once it has one; before, the offered
// partial types.
HRESULT AvailableType(IMFMediaType* otherStreamType, DWORD index, IMFMediaType** type) {
  if (type == nullptr) return E_POINTER;
  if (otherStreamType == nullptr) return MakeOfferedType(index, type);
  *type = nullptr;
  if (index > 0) return MF_E_NO_MORE_TYPES;
  return CloneMediaType(otherStreamType, type);
}

HRESULT CurrentType(IMFMediaType* current, IMFMediaType** type) {
  if (type == nullptr) return E_POINTER;
  *type = nullptr;
  if (current == nullptr) return MF_E_TRANSFORM_TYPE_NOT_SET;
  return CloneMediaType(current, type);
}

}  // namespace

HRESULT VideoEffect::ApplyTypePair() {
  if (inputType_ == nullptr || outputType_ == nullptr) return S_OK;
  if (!solution_) {
    solution_ = library_->MakeSolution();
    if (!solution_) return E_OUTOFMEMORY;
    solutionFormat_ = FrameLayout{};
  }
  if (solutionFormat_ != inputLayout_) {
    outputSamples_.Reset(outputLayout_.bytes);
    solution_->SetFormat(inputLayout_.width, inputLayout_.height, inputLayout_.stride,
                         inputLayout_.fourcc);
    solutionFormat_ = inputLayout_;
  }
  return S_OK;
}

STDMETHODIMP VideoEffect::GetInputAvailableType(DWORD stream, DWORD index, IMFMediaType** type) {
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  return Locked([&]()
                    VXA_REQUIRES(lock_) { return AvailableType(outputType_.Get(), index, type); });
}

STDMETHODIMP VideoEffect::GetOutputAvailableType(DWORD stream, DWORD index, IMFMediaType** type) {
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  return Locked([&]() VXA_REQUIRES(lock_) { return AvailableType(inputType_.Get(), index, type); });
}

STDMETHODIMP VideoEffect::GetInputCurrentType(DWORD stream, IMFMediaType** type) {
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  return Locked([&]() VXA_REQUIRES(lock_) { return CurrentType(inputType_.Get(), type); });
}

STDMETHODIMP VideoEffect::GetOutputCurrentType(DWORD stream, IMFMediaType** type) {
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  return Locked([&]() VXA_REQUIRES(lock_) { return CurrentType(outputType_.Get(), type); });
}

STDMETHODIMP VideoEffect::SetInputType(DWORD stream, IMFMediaType* type, DWORD flags) {
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  return Locked([&]() VXA_REQUIRES(lock_) { return SetStreamType(true, type, flags); });
}

STDMETHODIMP VideoEffect::SetOutputType(DWORD stream, IMFMediaType* type, DWORD flags) {
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  return Locked([&]() VXA_REQUIRES(lock_) { return SetStreamType(false, type, flags); });
}

HRESULT VideoEffect::SetStreamType(bool input, IMFMediaType* type, DWORD flags) {
  FrameLayout layout;
  if (type != nullptr) {
    const HRESULT readable = ReadFrameLayout(type, &layout);
    if (FAILED(readable)) return readable;
    if (!input && inputType_ != nullptr && layout != inputLayout_) return MF_E_INVALIDMEDIATYPE;
  }
  // A sample may wait while the caller takes up an output type that
  // followed the input: that is no change.
  const bool unchanged =
      !input && type != nullptr && outputType_ != nullptr && layout == outputLayout_;
  if (pending_ != nullptr && !unchanged) {
    return MF_E_TRANSFORM_CANNOT_CHANGE_MEDIATYPE_WHILE_PROCESSING;
  }
  if ((flags & MFT_SET_TYPE_TEST_ONLY) != 0) return type != nullptr ? S_OK : E_INVALIDARG;
  ComPtr<IMFMediaType>& current = input ? inputType_ : outputType_;
  if (type == nullptr) {
    current.Reset();
    return S_OK;
  }
  ComPtr<IMFMediaType> copy;
  HRESULT result = CloneMediaType(type, &copy);
  if (FAILED(result)) return result;
  if (input && outputType_ != nullptr && outputLayout_ != layout) {
    // The output follows the input; the next ProcessOutput says so.
    ComPtr<IMFMediaType> output;
    result = CloneMediaType(type, &output);
    if (FAILED(result)) return result;
    outputType_ = output;
    outputLayout_ = layout;
    outputChangePending_ = true;
  }
  if (!input) outputChangePending_ = false;
  current = copy;
  (input ? inputLayout_ : outputLayout_) = layout;
  result = ApplyTypePair();
  if (FAILED(result)) current.Reset();
  return result;
}

}  // namespace vxa::mf
