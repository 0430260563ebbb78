#ifndef VXA_ENGINES_BACKGROUNDENGINE_H_
#define VXA_ENGINES_BACKGROUNDENGINE_H_

#include <cstdint>

#include "VXASolution.h"

namespace vxa {

// What SetBackground puts behind the person, and what its data is: nothing
// for the effect (a blur), three uint16_t components for the colour, UTF-16
// text for the image path.
constexpr uint32_t kBackgroundOff = 0;
constexpr uint32_t kBackgroundEffect = 1;
constexpr uint32_t kBackgroundColor = 2;
constexpr uint32_t kBackgroundImage = 3;

// The engine made by the background library's create entry point. Plain
// virtuals only, so the slots are the same under every compiler; slots 0 and 4
// are never called. Results are ignored.
class BackgroundEngine {
 public:
  virtual void Reserved0() = 0;
  virtual int32_t Start(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc,
                        uint64_t frameBytes) = 0;
  virtual int32_t Stop() = 0;
  virtual int32_t Process(void* src, void* dst, FrameMetadata* meta) = 0;
  virtual void Reserved4() = 0;
  // |data| is valid during the call only.
  virtual int32_t SetBackground(uint32_t mode, const void* data, uint32_t size) = 0;

 protected:
  ~BackgroundEngine() = default;
};

}  // namespace vxa

#endif  // VXA_ENGINES_BACKGROUNDENGINE_H_
