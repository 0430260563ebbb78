// The effect's lifetime, its one pair of streams, its attributes and the
// messages a pipeline sends it.
#include "integrations/mediafoundation/VideoEffect.h"

#include <new>

#include "integrations/mediafoundation/ComGuard.h"
#include "integrations/mediafoundation/ModuleLifetime.h"

using Microsoft::WRL::ComPtr;

namespace vxa::mf {

VideoEffect::VideoEffect() = default;

// A null library_ means AcquireEffectReference failed or never ran, so there is no reference to
// give back. Otherwise the solution goes first: left to member destruction it would outlive this
// body, and once the reference is released the library may be freed under it.
VideoEffect::~VideoEffect() {
  if (library_ == nullptr) return;
  solution_.reset();
  ReleaseEffectReference();
}

// Each step runs only if the one before it succeeded. If a later step fails, library_ is already
// set, so the destructor returns the module reference and nothing needs undoing here.
HRESULT VideoEffect::Initialize() {
  HRESULT result = AcquireEffectReference(&library_);
  if (SUCCEEDED(result)) result = MFCreateAttributes(&attributes_, 2);
  // System-memory samples only: the pipeline keeps Direct3D surfaces away.
  if (SUCCEEDED(result)) result = attributes_->SetUINT32(MF_SA_D3D_AWARE, FALSE);
  // Goes with outputChangePending_: an input type changed in mid-stream is reported by
  // ProcessOutput as a stream change.
  if (SUCCEEDED(result)) result = attributes_->SetUINT32(MFT_SUPPORT_DYNAMIC_FORMAT_CHANGE, TRUE);
  return result;
}

// The count starts at 1 for this function. QueryInterface raises it to 2 and the Release below
// brings it back to 1, which is the caller's. If Initialize or QueryInterface fails, the same
// Release takes it from 1 to 0 and deletes the effect.
HRESULT VideoEffect::Create(REFIID iid, void** object) noexcept {
  auto* effect = new (std::nothrow) VideoEffect();
  if (effect == nullptr) return E_OUTOFMEMORY;
  HRESULT result = GuardedComCall([effect] { return effect->Initialize(); });
  if (SUCCEEDED(result)) result = effect->QueryInterface(iid, object);
  effect->Release();
  return result;
}

STDMETHODIMP VideoEffect::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // Both interfaces give the same pointer, which keeps COM's rule that an object has one IUnknown
  // identity.
  if (iid == IID_IUnknown || iid == IID_IMFTransform) {
    *object = static_cast<IMFTransform*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) VideoEffect::AddRef() { return references_.fetch_add(1) + 1; }

STDMETHODIMP_(ULONG) VideoEffect::Release() {
  // Taken from the atomic's own result, so just one thread can see 0. It is a local because no
  // member may be read after the delete.
  const ULONG remaining = references_.fetch_sub(1) - 1;
  if (remaining == 0) delete this;
  return remaining;
}

// The minimum equals the maximum, which tells the pipeline that streams can be neither added nor
// removed. That is why the stream methods take 0 as the one valid number and AddInputStreams and
// DeleteInputStream are not implemented.
STDMETHODIMP VideoEffect::GetStreamLimits(DWORD* inputMinimum, DWORD* inputMaximum,
                                          DWORD* outputMinimum, DWORD* outputMaximum) {
  if (inputMinimum == nullptr || inputMaximum == nullptr || outputMinimum == nullptr ||
      outputMaximum == nullptr) {
    return E_POINTER;
  }
  *inputMinimum = *inputMaximum = *outputMinimum = *outputMaximum = 1;
  return S_OK;
}

STDMETHODIMP VideoEffect::GetStreamCount(DWORD* inputStreams, DWORD* outputStreams) {
  if (inputStreams == nullptr || outputStreams == nullptr) return E_POINTER;
  *inputStreams = *outputStreams = 1;
  return S_OK;
}

// Fixed streams numbered from 0: the rules say E_NOTIMPL.
STDMETHODIMP VideoEffect::GetStreamIDs(DWORD, DWORD*, DWORD, DWORD*) { return E_NOTIMPL; }

STDMETHODIMP VideoEffect::GetInputStreamInfo(DWORD stream, MFT_INPUT_STREAM_INFO* info) {
  if (info == nullptr) return E_POINTER;
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  return Locked([&]() VXA_REQUIRES(lock_) {
    *info = MFT_INPUT_STREAM_INFO{};
    info->dwFlags = MFT_INPUT_STREAM_WHOLE_SAMPLES | MFT_INPUT_STREAM_SINGLE_SAMPLE_PER_BUFFER |
                    MFT_INPUT_STREAM_FIXED_SAMPLE_SIZE;
    // 0 until a type is set, as the frame size is unknown before then. Afterwards it is the size
    // ProcessInput demands as a minimum.
    info->cbSize = inputType_ != nullptr ? inputLayout_.bytes : 0;
    return S_OK;
  });
}

STDMETHODIMP VideoEffect::GetOutputStreamInfo(DWORD stream, MFT_OUTPUT_STREAM_INFO* info) {
  if (info == nullptr) return E_POINTER;
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  return Locked([&]() VXA_REQUIRES(lock_) {
    *info = MFT_OUTPUT_STREAM_INFO{};
    // Makes its own samples when the caller gives none, and fills the caller's
    // when it does.
    info->dwFlags = MFT_OUTPUT_STREAM_WHOLE_SAMPLES | MFT_OUTPUT_STREAM_SINGLE_SAMPLE_PER_BUFFER |
                    MFT_OUTPUT_STREAM_FIXED_SAMPLE_SIZE | MFT_OUTPUT_STREAM_CAN_PROVIDE_SAMPLES;
    // Follows the output layout, which moves along with the input type, so a caller should ask
    // again after a stream change.
    info->cbSize = outputType_ != nullptr ? outputLayout_.bytes : 0;
    return S_OK;
  });
}

STDMETHODIMP VideoEffect::GetAttributes(IMFAttributes** attributes) {
  if (attributes == nullptr) return E_POINTER;
  *attributes = attributes_.Get();
  // The caller owns this reference and must release it. No lock is needed: the pointer is set in
  // Initialize, before anyone else can reach the effect, and does not change afterwards.
  attributes_->AddRef();
  return S_OK;
}

STDMETHODIMP VideoEffect::GetInputStreamAttributes(DWORD, IMFAttributes**) { return E_NOTIMPL; }
STDMETHODIMP VideoEffect::GetOutputStreamAttributes(DWORD, IMFAttributes**) { return E_NOTIMPL; }
STDMETHODIMP VideoEffect::DeleteInputStream(DWORD) { return E_NOTIMPL; }
STDMETHODIMP VideoEffect::AddInputStreams(DWORD, DWORD*) { return E_NOTIMPL; }

// Mirrors ProcessInput, which holds a single sample and answers MF_E_NOTACCEPTING while pending_
// is set.
STDMETHODIMP VideoEffect::GetInputStatus(DWORD stream, DWORD* flags) {
  if (flags == nullptr) return E_POINTER;
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  return Locked([&]() VXA_REQUIRES(lock_) {
    if (inputType_ == nullptr || outputType_ == nullptr) return MF_E_TRANSFORM_TYPE_NOT_SET;
    *flags = pending_ == nullptr ? MFT_INPUT_STATUS_ACCEPT_DATA : 0;
    return S_OK;
  });
}

// The reverse of GetInputStatus: with both types set, exactly one of the two reports its flag.
STDMETHODIMP VideoEffect::GetOutputStatus(DWORD* flags) {
  if (flags == nullptr) return E_POINTER;
  return Locked([&]() VXA_REQUIRES(lock_) {
    if (inputType_ == nullptr || outputType_ == nullptr) return MF_E_TRANSFORM_TYPE_NOT_SET;
    *flags = pending_ != nullptr ? MFT_OUTPUT_STATUS_SAMPLE_READY : 0;
    return S_OK;
  });
}

STDMETHODIMP VideoEffect::SetOutputBounds(LONGLONG, LONGLONG) { return E_NOTIMPL; }
STDMETHODIMP VideoEffect::ProcessEvent(DWORD, IMFMediaEvent*) { return E_NOTIMPL; }

STDMETHODIMP VideoEffect::ProcessMessage(MFT_MESSAGE_TYPE message, ULONG_PTR parameter) {
  return Locked([&]() VXA_REQUIRES(lock_) {
    switch (message) {
      case MFT_MESSAGE_COMMAND_FLUSH:
        // Drops only the waiting input. The types, the solution object and an unreported output
        // change all survive a flush.
        pending_.Reset();
        return S_OK;
      case MFT_MESSAGE_SET_D3D_MANAGER:
        // Not Direct3D-aware: declining makes the pipeline send system memory.
        return parameter != 0 ? E_NOTIMPL : S_OK;
      case MFT_MESSAGE_COMMAND_DRAIN:
        // One sample in, one out, nothing held back: the pending sample, if
        // any, is the whole of what is left, and ProcessOutput delivers it.
      case MFT_MESSAGE_NOTIFY_BEGIN_STREAMING:
      case MFT_MESSAGE_NOTIFY_END_STREAMING:
      case MFT_MESSAGE_NOTIFY_START_OF_STREAM:
      case MFT_MESSAGE_NOTIFY_END_OF_STREAM:
      // Messages not named here are accepted too, so a pipeline that sends others is not stopped
      // by an error.
      default:
        return S_OK;
    }
  });
}

}  // namespace vxa::mf
