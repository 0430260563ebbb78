#ifndef VXA_INTEGRATIONS_OBS_GPUFRAMEPATH_H_
#define VXA_INTEGRATIONS_OBS_GPUFRAMEPATH_H_

// How a source OBS draws on the GPU (screen and window capture, images,
// colour, text) reaches the library: the filter's target is drawn into an
// RGBA texture, turned into NV12 by a shader into a single-channel target of
// w x 1.5h, read back (a third of the RGBA bytes), run through the library,
// uploaded as it is and turned back into RGB by the shader that draws it.
// All of it happens within the frame being drawn: what is shown is never a
// frame late. The textures are made once per size.
//
// Every call runs on OBS's graphics thread, inside its graphics context.

#include <obs.h>

#include <cstdint>

namespace vxa::obs {

class FilterInstance;

class GpuFramePath {
 public:
  GpuFramePath() = default;
  ~GpuFramePath();
  GpuFramePath(const GpuFramePath&) = delete;
  GpuFramePath& operator=(const GpuFramePath&) = delete;

  // Draws |filter|'s target through |instance|, or as it is when there is
  // nothing to do (the library is missing, an odd size, an async parent,
  // whose frames went through filter_video already).
  void Render(obs_source_t* filter, FilterInstance* instance);

 private:
  bool Prepare(uint32_t width, uint32_t height);
  bool DrawTarget(obs_source_t* target, obs_source_t* parent);
  bool ConvertToNv12(gs_texture_t* picture);
  void DrawPicture(gs_texture_t* picture);
  void DrawNv12(gs_texture_t* picture);
  void Release();

  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t refusedWidth_ = 0;  // An odd size is logged once.
  uint32_t refusedHeight_ = 0;
  gs_effect_t* toNv12_ = nullptr;
  gs_effect_t* fromNv12_ = nullptr;
  gs_texrender_t* picture_ = nullptr;
  gs_texrender_t* nv12_ = nullptr;
  gs_stagesurf_t* readBack_ = nullptr;
  gs_texture_t* upload_ = nullptr;
};

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_GPUFRAMEPATH_H_
