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
// "NV12 640x360"
std::string FormatLabel(const FrameFormat& format);

class FrameBuffers {
 public:
  // With kWithSlack src stays writable; otherwise a write into it faults.
  FrameBuffers(const FrameFormat& format, Placement placement);

  [[nodiscard]] const FrameFormat& format() const { return format_; }
  [[nodiscard]] bool valid() const { return src_.valid() && dst_.valid(); }
  GuardedFrame& src() { return src_; }
  GuardedFrame& dst() { return dst_; }
  [[nodiscard]] const std::string& placementLabel() const { return placementLabel_; }

  // Copies |frame| into src.
  void LoadSource(const std::vector<uint8_t>& frame);
  // Zeroes dst: no pixel of either format is 0 in every byte, so what the
  // engine wrote shows.
  void ClearDestination();
  // The share of dst bytes that are no longer 0.
  [[nodiscard]] double WrittenShare() const;

 private:
  FrameFormat format_;
  bool readOnlySource_;
  GuardedFrame src_;
  GuardedFrame dst_;
  std::string placementLabel_;
};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_FRAMEBUFFERS_H_
