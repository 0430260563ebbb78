#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_COMGUARD_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_COMGUARD_H_

// Every COM method is an ABI edge: the caller may be built with any compiler
// and no C++ exception may cross back into it. Each method body runs inside
// this guard, which turns an exception into an HRESULT.
//
//   STDMETHODIMP Effect::GetAttributes(IMFAttributes** out) {
//     return GuardedComCall([&] { ... return S_OK; });
//   }

#include <windows.h>

#include <new>

namespace vxa::mf {

template <typename Body>
HRESULT GuardedComCall(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_COMGUARD_H_
