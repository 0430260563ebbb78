#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_OUTPUTFRAME_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_OUTPUTFRAME_H_

// Where one output frame is written: straight into the sample's buffer when
// it has one that holds the frame, or into the effect's own scratch frame
// that is then spread over the sample's buffers in their order, when the
// frame fits only in several together. The sizes are taken from the buffers
// as they are when the frame is written, never from an earlier look: a
// pipeline may change a sample's buffers between calls.
//
//   OutputFrame frame;
//   HRESULT result = frame.Open(sample, layout.bytes, &scratch);  // nothing written on failure
//   ... write layout.bytes bytes at frame.bytes() ...
//   result = frame.Finish();  // spreads the scratch frame, sets each buffer's length

#include <windows.h>
// mfobjects.h needs windows.h first.
#include <mfobjects.h>
#include <wrl/client.h>

#include <vector>

namespace vxa::mf {

class OutputFrame {
 public:
  OutputFrame() = default;
  OutputFrame(const OutputFrame&) = delete;
  OutputFrame& operator=(const OutputFrame&) = delete;
  ~OutputFrame();

  // E_INVALIDARG when the sample's buffers together hold fewer than |bytes|.
  // |scratch| is grown to |bytes| when the frame is spread, and kept by the
  // caller for the next frames.
  HRESULT Open(IMFSample* sample, DWORD bytes, std::vector<BYTE>* scratch);
  [[nodiscard]] BYTE* bytes() const { return bytes_; }
  HRESULT Finish();

 private:
  Microsoft::WRL::ComPtr<IMFMediaBuffer> single_;  // Locked while bytes_ points into it.
  IMFSample* sample_ = nullptr;
  DWORD frameBytes_ = 0;
  BYTE* bytes_ = nullptr;
};

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_OUTPUTFRAME_H_
