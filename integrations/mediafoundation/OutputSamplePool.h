#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_OUTPUTSAMPLEPOOL_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_OUTPUTSAMPLEPOOL_H_

// The output samples the effect makes itself, used again once the pipeline
// has let go of them. A fresh 3 MB buffer for every 1080p frame costs more
// than the frame's copy (the system hands out new pages zeroed, one fault
// each). Media Foundation's own video sample allocator makes 2D buffers with
// a pitch of their own, which a type's padded stride does not match, so the
// effect keeps plain memory buffers of the type's size.
//
//   OutputSamplePool pool;
//   pool.Reset(layout.bytes);             // on every type change
//   ComPtr<IMFSample> sample;
//   HRESULT result = pool.Take(&sample);  // one no one else holds

#include <windows.h>
// mfobjects.h needs windows.h first.
#include <mfobjects.h>
#include <wrl/client.h>

#include <vector>

namespace vxa::mf {

class OutputSamplePool {
 public:
  // Forgets every sample; the next ones have |bytes| bytes.
  void Reset(DWORD bytes);
  // A sample with one buffer of the size last given to Reset, and no
  // attributes: a pooled one that only the pool still holds and whose buffer
  // is still one that size, or a new one.
  HRESULT Take(Microsoft::WRL::ComPtr<IMFSample>* sample);

 private:
  // Enough for a pipeline that holds a few frames downstream.
  static constexpr size_t kPooled = 4;

  DWORD bytes_ = 0;
  std::vector<Microsoft::WRL::ComPtr<IMFSample>> samples_;
};

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_OUTPUTSAMPLEPOOL_H_
