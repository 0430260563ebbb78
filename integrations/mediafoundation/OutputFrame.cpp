/*
 * Gives a caller one unbroken run of bytes for a frame and delivers it to a sample whose memory
 * may lie in several buffers. Open locks a lone buffer or hands out the scratch vector; Finish
 * unlocks that buffer or copies the scratch frame out in pieces. The sample is held as a raw
 * pointer, so it must outlive the object, and Finish needs a successful Open first.
 */
#include "integrations/mediafoundation/OutputFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using Microsoft::WRL::ComPtr;

namespace vxa::mf {

OutputFrame::~OutputFrame() {
  if (single_ != nullptr && bytes_ != nullptr) single_->Unlock();
}

HRESULT OutputFrame::Open(IMFSample* sample, DWORD bytes, std::vector<BYTE>* scratch) {
  DWORD count = 0;
  HRESULT result = sample->GetBufferCount(&count);
  if (FAILED(result)) return result;
  if (count == 0) return E_INVALIDARG;
  sample_ = sample;
  frameBytes_ = bytes;
  if (count == 1) {
    ComPtr<IMFMediaBuffer> buffer;
    result = sample->GetBufferByIndex(0, &buffer);
    BYTE* data = nullptr;
    DWORD capacity = 0;
    if (SUCCEEDED(result)) result = buffer->Lock(&data, &capacity, nullptr);
    if (FAILED(result)) return result;
    if (capacity < bytes) {
      buffer->Unlock();
      return E_INVALIDARG;
    }
    // Set only once the size is accepted, so after a failure the destructor finds no lock to undo.
    single_ = buffer;
    bytes_ = data;
    return S_OK;
  }
  // 64 bits wide, so adding DWORD capacities cannot wrap.
  uint64_t capacity = 0;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMFMediaBuffer> buffer;
    DWORD each = 0;
    result = sample->GetBufferByIndex(i, &buffer);
    if (SUCCEEDED(result)) result = buffer->GetMaxLength(&each);
    if (FAILED(result)) return result;
    capacity += each;
  }
  if (capacity < bytes) return E_INVALIDARG;
  // Grown before bytes_ is taken; resizing it before Finish could leave bytes_ dangling.
  if (scratch->size() < bytes) scratch->resize(bytes);
  bytes_ = scratch->data();
  return S_OK;
}

HRESULT OutputFrame::Finish() {
  if (single_ != nullptr) {
    HRESULT result = single_->SetCurrentLength(frameBytes_);
    single_->Unlock();
    // Tells the destructor that the lock is already gone.
    bytes_ = nullptr;
    return result;
  }
  // Spread in the buffers' order, each filled to its capacity; buffers past
  // the frame are left empty.
  DWORD count = 0;
  HRESULT result = sample_->GetBufferCount(&count);
  DWORD written = 0;
  for (DWORD i = 0; SUCCEEDED(result) && i < count; ++i) {
    ComPtr<IMFMediaBuffer> buffer;
    BYTE* data = nullptr;
    DWORD capacity = 0;
    result = sample_->GetBufferByIndex(i, &buffer);
    if (SUCCEEDED(result)) result = buffer->Lock(&data, &capacity, nullptr);
    if (FAILED(result)) break;
    // A 100-byte frame over buffers of 60, 60 and 30 gives parts of 60, 40 and 0.
    const DWORD part = std::min(capacity, frameBytes_ - written);
    if (part > 0) std::memcpy(data, bytes_ + written, part);
    written += part;
    buffer->Unlock();
    result = buffer->SetCurrentLength(part);
  }
  if (SUCCEEDED(result) && written < frameBytes_) result = E_INVALIDARG;
  return result;
}

}  // namespace vxa::mf
