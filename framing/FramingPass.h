#ifndef VXA_FRAMING_FRAMINGPASS_H_
#define VXA_FRAMING_FRAMINGPASS_H_

#include <cstdint>

#include "VXASolution.h"
#include "engines/FrameFormat.h"
#include "engines/FramingEngine.h"

namespace vxa {

// Sends one frame through the framing engine and rewrites the first
// min(faceCount, kVxaMaxFaces) face entries of |meta| as fractions of the crop
// window the engine chose; a larger faceCount is lowered to kVxaMaxFaces.
// Nothing else in |meta| is read or written, and nothing is allocated.
//
// Returns 1 without touching anything for a format other than NV12 or when
// |engine| is null, 0 when |meta| is null (the engine is not called) and 0
// after a pass. An exception from the engine passes through.
//
//   if (framing alone is on)
//     RunFramingPass(state.framingEngine, state.format, src, dst, meta);
int32_t RunFramingPass(FramingEngine* engine, const FrameFormat& format, void* src, void* dst,
                       FrameMetadata* meta);

}  // namespace vxa

#endif  // VXA_FRAMING_FRAMINGPASS_H_
