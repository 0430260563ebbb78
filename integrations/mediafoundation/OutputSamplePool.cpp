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

}  // namespace

void OutputSamplePool::Reset(DWORD bytes) {
  bytes_ = bytes;
  samples_.clear();
}

HRESULT OutputSamplePool::Take(ComPtr<IMFSample>* sample) {
  for (const ComPtr<IMFSample>& pooled : samples_) {
    if (HeldByPoolAlone(pooled.Get())) {
      *sample = pooled;
      return pooled->DeleteAllItems();
    }
  }
  ComPtr<IMFMediaBuffer> memory;
  HRESULT result = MFCreateMemoryBuffer(bytes_, &memory);
  if (SUCCEEDED(result)) result = MFCreateSample(sample->ReleaseAndGetAddressOf());
  if (SUCCEEDED(result)) result = (*sample)->AddBuffer(memory.Get());
  if (SUCCEEDED(result) && samples_.size() < kPooled) samples_.push_back(*sample);
  return result;
}

}  // namespace vxa::mf
