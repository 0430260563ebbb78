#include "integrations/mediafoundation/OutputSamplePool.h"

#include <mfapi.h>

using Microsoft::WRL::ComPtr;

namespace vxa::mf {
namespace {

// Only the pool holds |sample|. A reference the pool does not know of can
// only go away meanwhile, never appear: nobody else can reach the sample.
bool HeldByPoolAlone(IMFSample* sample) {
  sample->AddRef();
  return sample->Release() == 1;
}

// Still one buffer that holds |bytes|: a pipeline may have put other
// buffers in a sample while it held it.
bool StillHoldsAFrame(IMFSample* sample, DWORD bytes) {
  DWORD count = 0;
  ComPtr<IMFMediaBuffer> buffer;
  DWORD capacity = 0;
  return SUCCEEDED(sample->GetBufferCount(&count)) && count == 1 &&
         SUCCEEDED(sample->GetBufferByIndex(0, &buffer)) &&
         SUCCEEDED(buffer->GetMaxLength(&capacity)) && capacity >= bytes;
}

}  // namespace

void OutputSamplePool::Reset(DWORD bytes) {
  bytes_ = bytes;
  samples_.clear();
}

HRESULT OutputSamplePool::Take(ComPtr<IMFSample>* sample) {
  for (auto pooled = samples_.begin(); pooled != samples_.end(); ++pooled) {
    if (!HeldByPoolAlone(pooled->Get())) continue;
    if (!StillHoldsAFrame(pooled->Get(), bytes_)) {
      // Its buffers were changed: a new sample takes its place.
      samples_.erase(pooled);
      break;
    }
    *sample = *pooled;
    return (*pooled)->DeleteAllItems();
  }
  ComPtr<IMFMediaBuffer> memory;
  HRESULT result = MFCreateMemoryBuffer(bytes_, &memory);
  if (SUCCEEDED(result)) result = MFCreateSample(sample->ReleaseAndGetAddressOf());
  if (SUCCEEDED(result)) result = (*sample)->AddBuffer(memory.Get());
  if (SUCCEEDED(result) && samples_.size() < kPooled) samples_.push_back(*sample);
  return result;
}

}  // namespace vxa::mf
