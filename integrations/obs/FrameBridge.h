#ifndef VXA_INTEGRATIONS_OBS_FRAMEBRIDGE_H_
#define VXA_INTEGRATIONS_OBS_FRAMEBRIDGE_H_

// How an OBS frame reaches the library and comes back. NV12 and YUY2 go as
// they are, packed into the library's layout when OBS pads them; I420, I422
// and I444 are turned into NV12 with libyuv and back. Every buffer is sized
// once per format, in Configure, so a frame allocates nothing.

#include <obs.h>

#include <cstdint>
#include <vector>

#include "toolkit/geometry/LibraryFrame.h"

namespace vxa::obs {

class FrameBridge {
 public:
  // False when the library cannot take such frames (another format, NV12 or
  // planar YUV of odd sizes); they then pass through untouched.
  bool Configure(video_format format, uint32_t width, uint32_t height);
  [[nodiscard]] bool IsConfiguredFor(video_format format, uint32_t width, uint32_t height) const {
    return format == format_ && width == layout_.width && height == layout_.height;
  }
  [[nodiscard]] const geometry::LibraryLayout& layout() const { return layout_; }

  // Copies or converts |frame| into the library's source buffer and starts
  // the destination as a copy of it (the library leaves the destination alone
  // while no effect is on).
  void Load(const obs_source_frame& frame);
  uint8_t* source() { return source_.data(); }
  uint8_t* destination() { return destination_.data(); }
  // True when the library wrote something else into the destination.
  [[nodiscard]] bool Changed() const;
  // Writes the destination back into |frame|.
  void Store(obs_source_frame* frame) const;

 private:
  video_format format_ = VIDEO_FORMAT_NONE;
  geometry::LibraryLayout layout_;
  std::vector<uint8_t> source_;
  std::vector<uint8_t> destination_;
};

// The OBS formats the bridge takes.
bool IsSupportedFormat(video_format format);

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_FRAMEBRIDGE_H_
