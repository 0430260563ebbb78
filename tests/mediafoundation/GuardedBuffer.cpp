#include "tests/mediafoundation/GuardedBuffer.h"

#include <atomic>
#include <cstring>
#include <new>

namespace vxa::testing {
namespace {

class Guarded final : public IMFMediaBuffer {
 public:
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  // Null when the pages cannot be had.
  static Guarded* Make(DWORD bytes, BYTE fill) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const SIZE_T page = system.dwPageSize;
    const SIZE_T usable = (bytes + page - 1) / page * page;
    auto* base = static_cast<BYTE*>(
        VirtualAlloc(nullptr, usable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD previous = 0;
    if (base == nullptr) return nullptr;
    if (!VirtualProtect(base + usable, page, PAGE_NOACCESS, &previous)) {
      VirtualFree(base, 0, MEM_RELEASE);
      return nullptr;
    }
    auto* buffer = new (std::nothrow) Guarded(base, base + usable - bytes, bytes);
    if (buffer == nullptr) {
      VirtualFree(base, 0, MEM_RELEASE);
      return nullptr;
    }
    std::memset(buffer->data_, fill, bytes);
    return buffer;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMFMediaBuffer) {
      *object = static_cast<IMFMediaBuffer*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return references_.fetch_add(1) + 1; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG remaining = references_.fetch_sub(1) - 1;
    if (remaining == 0) delete this;
    return remaining;
  }
  STDMETHODIMP Lock(BYTE** data, DWORD* maxLength, DWORD* currentLength) override {
    if (data == nullptr) return E_POINTER;
    *data = data_;
    if (maxLength != nullptr) *maxLength = capacity_;
    if (currentLength != nullptr) *currentLength = length_;
    return S_OK;
  }
  STDMETHODIMP Unlock() override { return S_OK; }
  STDMETHODIMP GetCurrentLength(DWORD* length) override {
    if (length == nullptr) return E_POINTER;
    *length = length_;
    return S_OK;
  }
  STDMETHODIMP SetCurrentLength(DWORD length) override {
    if (length > capacity_) return E_INVALIDARG;
    length_ = length;
    return S_OK;
  }
  STDMETHODIMP GetMaxLength(DWORD* length) override {
    if (length == nullptr) return E_POINTER;
    *length = capacity_;
    return S_OK;
  }

 private:
  Guarded(BYTE* base, BYTE* data, DWORD bytes)
      : base_(base), data_(data), capacity_(bytes), length_(bytes) {}
  ~Guarded() { VirtualFree(base_, 0, MEM_RELEASE); }

  std::atomic<ULONG> references_{1};
  BYTE* base_;
  BYTE* data_;
  DWORD capacity_;
  DWORD length_;
};

}  // namespace

Microsoft::WRL::ComPtr<IMFMediaBuffer> GuardedBuffer(DWORD bytes, BYTE fill) {
  Microsoft::WRL::ComPtr<IMFMediaBuffer> buffer;
  Guarded* made = Guarded::Make(bytes, fill);
  if (made != nullptr) {
    buffer = made;
    made->Release();
  }
  return buffer;
}

}  // namespace vxa::testing
