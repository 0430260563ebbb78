#ifndef VXA_TESTS_MEDIAFOUNDATION_GUARDEDBUFFER_H_
#define VXA_TESTS_MEDIAFOUNDATION_GUARDEDBUFFER_H_

// A media buffer whose last byte lies just before a page no one may touch:
// reading or writing one byte past it faults at once, where a heap buffer
// would quietly hand out its neighbours' bytes.
//
//   ComPtr<IMFMediaBuffer> small = GuardedBuffer(64, 0x5A);  // 64 bytes of 0x5A, length 64
//   sample->RemoveAllBuffers();
//   sample->AddBuffer(small.Get());

#include <windows.h>
// mfobjects.h needs windows.h first.
#include <mfobjects.h>
#include <wrl/client.h>

namespace vxa::testing {

// |bytes| bytes of |fill|, current length |bytes|.
Microsoft::WRL::ComPtr<IMFMediaBuffer> GuardedBuffer(DWORD bytes, BYTE fill);

}  // namespace vxa::testing

#endif  // VXA_TESTS_MEDIAFOUNDATION_GUARDEDBUFFER_H_
