#ifndef VXA_ENGINES_FRAMINGENGINE_H_
#define VXA_ENGINES_FRAMINGENGINE_H_

#include <cstdint>

#include "engines/PixelRect.h"

namespace vxa {

// The engine made by the framing library's create entry point. Engines may be
// built by any compiler, so the table holds plain virtuals only: slot 0 is never
// called, then Start, Stop and Process. Results are ignored.
class FramingEngine {
 public:
  virtual void Reserved0() = 0;
  virtual int32_t Start(uint32_t width, uint32_t height) = 0;
  virtual int32_t Stop() = 0;
  // |faces| points to kVxaMaxFaces entries, the first |faceCount| filled.
  // On return |crop| holds the crop window used, |faces| the faces to map.
  virtual int32_t Process(PixelRect* crop, void* src, void* dst, uint32_t faceCount,
                          PixelRect* faces) = 0;

 protected:
  // Engines are destroyed by their library's destroy entry point only.
  ~FramingEngine() = default;
};

}  // namespace vxa

#endif  // VXA_ENGINES_FRAMINGENGINE_H_
