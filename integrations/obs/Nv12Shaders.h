#ifndef VXA_INTEGRATIONS_OBS_NV12SHADERS_H_
#define VXA_INTEGRATIONS_OBS_NV12SHADERS_H_

// The GPU path's two effects, in OBS's effect language, both in BT.601
// video range (the library's colours are in it):
// - kRgbToNv12Effect draws the RGBA picture "image" of "size" (w, h) into a
//   single-channel target of w x 1.5h: luma rows, then rows of U,V pairs,
//   each pair the average of its 2x2 block.
// - kNv12ToRgbEffect draws such a picture "image" back as RGB of "size",
//   keeping the alpha of the RGBA picture "alpha_source".

namespace vxa::obs {

extern const char kRgbToNv12Effect[];
extern const char kNv12ToRgbEffect[];

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_NV12SHADERS_H_
