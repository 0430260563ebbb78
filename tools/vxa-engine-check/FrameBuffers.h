#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_FRAMEBUFFERS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_FRAMEBUFFERS_H_

// The src and dst of one format, each between guard pages, holding exactly
// the bytes the format describes.

#include <cstdint>
#include <string>
#include <vector>

#include "engines/FrameFormat.h"
#include "tools/vxa-engine-check/GuardedFrame.h"

namespace vxa::enginecheck {

// The bytes of one frame as the library computes them for the background
// engine's Start.
uint64_t FrameBytesOf(const FrameFormat& format);
// "NV12 640x360", "NV12 640x360 stride 768"
std::string FormatLabel(const FrameFormat& format);

class FrameBuffers {
 public:
  // With kWithSlack src stays writable; otherwise a write into it faults.
  FrameBuffers(const FrameFormat& format, Placement placement);

  const FrameFormat& format() const { return format_; }
  bool valid() const { return src_.valid() && dst_.valid(); }
  GuardedFrame& src() { return src_; }
  GuardedFrame& dst() { return dst_; }
  const GuardedFrame& dst() const { return dst_; }
  const std::string& placementLabel() const { return placementLabel_; }

  // Copies |frame| into src.
  void LoadSource(const std::vector<uint8_t>& frame);
  // Copies |frame| into dst, for an engine handed dst as src too.
  void LoadInPlace(const std::vector<uint8_t>& frame);
  // Zeroes dst: no pixel of either format is 0 in every byte, so what the
  // engine wrote shows.
  void ClearDestination();
  // The share of dst's pixel bytes (padding left out) that are no longer 0.
  double WrittenShare() const;
  // The share of dst's pixel bytes that differ from |other|'s by more than
  // |tolerance|; both of one format.
  double DifferentShare(const FrameBuffers& other, int tolerance) const;

 private:
  FrameFormat format_;
  bool readOnlySource_;
  GuardedFrame src_;
  GuardedFrame dst_;
  std::string placementLabel_;

  // Calls |visit| with each row of dst's pixels, without the padding.
  template <typename Visit>
  void ForPixelRows(const Visit& visit) const;
};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_FRAMEBUFFERS_H_
