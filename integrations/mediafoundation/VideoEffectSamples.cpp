// One sample in, one out: the frame copied to the output, the library's
// Process run on it with the input's faces, the faces it gives back written
// into the output's own capture metadata.
#include "integrations/mediafoundation/CaptureFaces.h"
#include "integrations/mediafoundation/OutputFrame.h"
#include "integrations/mediafoundation/VideoEffect.h"

using Microsoft::WRL::ComPtr;

namespace vxa::mf {
namespace {

// A locked view of an input sample's bytes for as long as it lives.
class LockedBuffer {
 public:
  LockedBuffer() = default;
  LockedBuffer(const LockedBuffer&) = delete;
  LockedBuffer& operator=(const LockedBuffer&) = delete;
  ~LockedBuffer() {
    if (bytes_ != nullptr) buffer_->Unlock();
  }
  HRESULT Lock(IMFSample* sample) {
    HRESULT result = sample->ConvertToContiguousBuffer(&buffer_);
    if (SUCCEEDED(result)) result = buffer_->Lock(&bytes_, nullptr, &length_);
    return result;
  }
  [[nodiscard]] BYTE* bytes() const { return bytes_; }
  [[nodiscard]] DWORD length() const { return length_; }

 private:
  ComPtr<IMFMediaBuffer> buffer_;
  BYTE* bytes_ = nullptr;
  DWORD length_ = 0;
};

// Times and the two flags a frame keeps on its way through; on a caller's
// sample, what the input lacks is removed.
HRESULT CopyTiming(IMFSample* input, IMFSample* output) {
  LONGLONG value = 0;
  HRESULT result = S_OK;
  if (SUCCEEDED(input->GetSampleTime(&value))) result = output->SetSampleTime(value);
  if (SUCCEEDED(result) && SUCCEEDED(input->GetSampleDuration(&value))) {
    result = output->SetSampleDuration(value);
  }
  for (const GUID* flag : {&MFSampleExtension_Discontinuity, &MFSampleExtension_CleanPoint}) {
    UINT32 set = 0;
    if (FAILED(result)) break;
    if (SUCCEEDED(input->GetUINT32(*flag, &set))) {
      result = output->SetUINT32(*flag, set);
    } else {
      // A caller may hand in the same output sample for frame after frame; a flag left from an
      // earlier frame would otherwise describe this one.
      output->DeleteItem(*flag);
    }
  }
  return result;
}

}  // namespace

STDMETHODIMP VideoEffect::ProcessInput(DWORD stream, IMFSample* sample, DWORD) {
  if (stream != 0) return MF_E_INVALIDSTREAMNUMBER;
  if (sample == nullptr) return E_POINTER;
  return Locked([&]() VXA_REQUIRES(lock_) {
    if (inputType_ == nullptr || outputType_ == nullptr) return MF_E_TRANSFORM_TYPE_NOT_SET;
    if (pending_ != nullptr) return MF_E_NOTACCEPTING;
    DWORD length = 0;
    HRESULT result = sample->GetTotalLength(&length);
    if (FAILED(result)) return result;
    if (length < inputLayout_.bytes) return E_INVALIDARG;
    pending_ = sample;
    return S_OK;
  });
}

HRESULT VideoEffect::OutputSampleFor(MFT_OUTPUT_DATA_BUFFER* buffer, ComPtr<IMFSample>* sample) {
  if (buffer->pSample != nullptr) {
    *sample = buffer->pSample;
    return S_OK;
  }
  return outputSamples_.Take(sample);
}

HRESULT VideoEffect::ProcessPendingInto(IMFSample* output) {
  const FrameLayout& layout = inputLayout_;
  // The output first: one that cannot hold the frame is refused with
  // nothing written and the input still waiting.
  OutputFrame destination;
  HRESULT result = destination.Open(output, layout.bytes, &scratchFrame_);
  if (FAILED(result)) return result;
  LockedBuffer source;
  result = source.Lock(pending_.Get());
  if (FAILED(result)) return result;
  // ProcessInput measured the sample, but its caller still holds it and may
  // have changed its buffers since: what is read is measured as it is read.
  // A sample that no longer holds a frame never will, so it goes.
  if (source.length() < layout.bytes) {
    pending_.Reset();
    return E_INVALIDARG;
  }
  result = MFCopyImage(destination.bytes(), static_cast<LONG>(layout.stride), source.bytes(),
                       static_cast<LONG>(layout.stride), layout.stride, layout.lines);
  FrameMetadata meta{};
  SampleFaces faces;
  if (SUCCEEDED(result)) result = ReadSampleFaces(pending_.Get(), &meta, &faces);
  if (FAILED(result)) return result;
  solution_->Process(source.bytes(), destination.bytes(), &meta);
  result = destination.Finish();
  if (SUCCEEDED(result)) result = WriteSampleFaces(faces, meta, output);
  if (SUCCEEDED(result)) result = CopyTiming(pending_.Get(), output);
  return result;
}

STDMETHODIMP VideoEffect::ProcessOutput(DWORD, DWORD count, MFT_OUTPUT_DATA_BUFFER* buffers,
                                        DWORD* status) {
  if (buffers == nullptr || status == nullptr) return E_POINTER;
  if (count != 1) return E_INVALIDARG;
  return Locked([&]() VXA_REQUIRES(lock_) {
    *status = 0;
    buffers[0].dwStatus = 0;
    buffers[0].pEvents = nullptr;
    if (inputType_ == nullptr || outputType_ == nullptr || !solution_) {
      return MF_E_TRANSFORM_TYPE_NOT_SET;
    }
    if (outputChangePending_) {
      outputChangePending_ = false;
      buffers[0].dwStatus = MFT_OUTPUT_DATA_BUFFER_FORMAT_CHANGE;
      return MF_E_TRANSFORM_STREAM_CHANGE;
    }
    if (pending_ == nullptr) return MF_E_TRANSFORM_NEED_MORE_INPUT;
    ComPtr<IMFSample> output;
    HRESULT result = OutputSampleFor(&buffers[0], &output);
    if (SUCCEEDED(result)) result = ProcessPendingInto(output.Get());
    if (FAILED(result)) return result;
    pending_.Reset();
    if (buffers[0].pSample == nullptr) buffers[0].pSample = output.Detach();
    return S_OK;
  });
}

}  // namespace vxa::mf
