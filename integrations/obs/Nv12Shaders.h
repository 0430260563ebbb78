#ifndef VXA_INTEGRATIONS_OBS_NV12SHADERS_H_
#define VXA_INTEGRATIONS_OBS_NV12SHADERS_H_

// The GPU path's effects, in OBS's effect language, in BT.601 video range
// (the library's colours are in it). NV12 is kept in RGBA textures, four
// bytes a texel, so that a row of texels is a row of the plane's bytes and
// a fragment computes four of them (llvmpipe's cost is per fragment):
// - kRgbToNv12Effect draws the RGBA picture "image" of "size" (w, h), with
//   technique "Luma", into a (w+3)/4 x h target of luma bytes, and with
//   technique "Chroma" into a (w+3)/4 x h/2 target of U,V pairs, each pair
//   the average of its 2x2 block.
// - kNv12ToRgbEffect draws such planes, "image" (luma) and "chroma", back as
//   opaque RGB of "size" (the library's pictures have no alpha).

namespace vxa::obs {

extern const char kRgbToNv12Effect[];
extern const char kNv12ToRgbEffect[];

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_NV12SHADERS_H_
