#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_VIDEOEFFECT_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_VIDEOEFFECT_H_

// The effect: a synchronous IMFTransform with one input and one output
// stream, NV12 or YUY2 in and the same type out. Each sample is copied to the
// output, run through the library's Process with the faces of its capture
// metadata, and leaves with the faces the library gives back.
//
// The methods are split by concern: VideoEffect.cpp (lifetime, streams,
// attributes, messages), VideoEffectTypes.cpp (type negotiation) and
// VideoEffectSamples.cpp (ProcessInput and ProcessOutput). One lock keeps a
// pipeline's calls from different threads apart.

#include <windows.h>
// The Media Foundation headers need windows.h first.
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mftransform.h>
#include <wrl/client.h>

#include <atomic>
#include <vector>

#include "VXASolution.h"
#include "integrations/mediafoundation/ComGuard.h"
#include "integrations/mediafoundation/OutputSamplePool.h"
#include "platform/ThreadSafety.h"
#include "toolkit/geometry/FrameLayout.h"
#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::mf {

// The effect's frames are laid out as the toolkit's geometry says.
using geometry::FrameLayout;
using geometry::MakeFrameLayout;

class VideoEffect final : public IMFTransform {
 public:
  // A new effect with the library loaded, as |iid| in *object.
  static HRESULT Create(REFIID iid, void** object) noexcept;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IMFTransform: streams and attributes
  STDMETHODIMP GetStreamLimits(DWORD* inputMinimum, DWORD* inputMaximum, DWORD* outputMinimum,
                               DWORD* outputMaximum) override;
  STDMETHODIMP GetStreamCount(DWORD* inputStreams, DWORD* outputStreams) override;
  STDMETHODIMP GetStreamIDs(DWORD inputSize, DWORD* inputIds, DWORD outputSize,
                            DWORD* outputIds) override;
  STDMETHODIMP GetInputStreamInfo(DWORD stream, MFT_INPUT_STREAM_INFO* info) override;
  STDMETHODIMP GetOutputStreamInfo(DWORD stream, MFT_OUTPUT_STREAM_INFO* info) override;
  STDMETHODIMP GetAttributes(IMFAttributes** attributes) override;
  STDMETHODIMP GetInputStreamAttributes(DWORD stream, IMFAttributes** attributes) override;
  STDMETHODIMP GetOutputStreamAttributes(DWORD stream, IMFAttributes** attributes) override;
  STDMETHODIMP DeleteInputStream(DWORD stream) override;
  STDMETHODIMP AddInputStreams(DWORD count, DWORD* ids) override;

  // IMFTransform: types
  STDMETHODIMP GetInputAvailableType(DWORD stream, DWORD index, IMFMediaType** type) override;
  STDMETHODIMP GetOutputAvailableType(DWORD stream, DWORD index, IMFMediaType** type) override;
  STDMETHODIMP SetInputType(DWORD stream, IMFMediaType* type, DWORD flags) override;
  STDMETHODIMP SetOutputType(DWORD stream, IMFMediaType* type, DWORD flags) override;
  STDMETHODIMP GetInputCurrentType(DWORD stream, IMFMediaType** type) override;
  STDMETHODIMP GetOutputCurrentType(DWORD stream, IMFMediaType** type) override;

  // IMFTransform: status, messages, samples
  STDMETHODIMP GetInputStatus(DWORD stream, DWORD* flags) override;
  STDMETHODIMP GetOutputStatus(DWORD* flags) override;
  STDMETHODIMP SetOutputBounds(LONGLONG lower, LONGLONG upper) override;
  STDMETHODIMP ProcessEvent(DWORD stream, IMFMediaEvent* event) override;
  STDMETHODIMP ProcessMessage(MFT_MESSAGE_TYPE message, ULONG_PTR parameter) override;
  STDMETHODIMP ProcessInput(DWORD stream, IMFSample* sample, DWORD flags) override;
  STDMETHODIMP ProcessOutput(DWORD flags, DWORD count, MFT_OUTPUT_DATA_BUFFER* buffers,
                             DWORD* status) override;

  VideoEffect(const VideoEffect&) = delete;
  VideoEffect& operator=(const VideoEffect&) = delete;

 private:
  VideoEffect();
  ~VideoEffect();
  HRESULT Initialize();

  // Runs |body| under the lock, inside the exception guard; |body| says
  // VXA_REQUIRES(lock_) so that its accesses are checked.
  template <typename Body>
  HRESULT Locked(Body&& body) noexcept VXA_EXCLUDES(lock_) {
    return GuardedComCall([&] {
      MutexLock hold(lock_);
      return body();
    });
  }

  // SetInputType (|input|) or SetOutputType under the lock.
  HRESULT SetStreamType(bool input, IMFMediaType* type, DWORD flags) VXA_REQUIRES(lock_);
  // With both types set and equal: makes the solution object on the first
  // pair and gives it the format whenever the pair changes.
  HRESULT ApplyTypePair() VXA_REQUIRES(lock_);
  // The output sample for this call: the caller's, or one of the effect's own.
  HRESULT OutputSampleFor(MFT_OUTPUT_DATA_BUFFER* buffer, Microsoft::WRL::ComPtr<IMFSample>* sample)
      VXA_REQUIRES(lock_);
  HRESULT ProcessPendingInto(IMFSample* output) VXA_REQUIRES(lock_);

  std::atomic<ULONG> references_{1};
  // Guards the streams' state below, which every method of the pipeline
  // reads or changes, from whichever thread it calls on.
  Mutex lock_;
  // Shared by all effects; set by Create, and kept loaded while this lives.
  const tools::SolutionLibrary* library_ = nullptr;
  // Made by Create and never replaced; the attribute store locks itself.
  Microsoft::WRL::ComPtr<IMFAttributes> attributes_;
  tools::UniqueSolution solution_ VXA_GUARDED_BY(lock_);
  // What the solution object was last told.
  FrameLayout solutionFormat_ VXA_GUARDED_BY(lock_);
  Microsoft::WRL::ComPtr<IMFMediaType> inputType_ VXA_GUARDED_BY(lock_);
  Microsoft::WRL::ComPtr<IMFMediaType> outputType_ VXA_GUARDED_BY(lock_);
  FrameLayout inputLayout_ VXA_GUARDED_BY(lock_);
  FrameLayout outputLayout_ VXA_GUARDED_BY(lock_);
  Microsoft::WRL::ComPtr<IMFSample> pending_ VXA_GUARDED_BY(lock_);
  OutputSamplePool outputSamples_ VXA_GUARDED_BY(lock_);
  // The frame the library writes when a caller's output sample holds it
  // only in several buffers together; kept for the next such frame.
  std::vector<BYTE> scratchFrame_ VXA_GUARDED_BY(lock_);
  // The input type changed under a set output type, which has followed it;
  // the next ProcessOutput tells the caller before it produces anything.
  bool outputChangePending_ VXA_GUARDED_BY(lock_) = false;
};

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_VIDEOEFFECT_H_
