#ifndef VXA_INTEGRATIONS_OBS_GPUFRAMEPATH_H_
#define VXA_INTEGRATIONS_OBS_GPUFRAMEPATH_H_

// How a source OBS draws on the GPU (screen and window capture, images,
// colour, text) reaches the library: the filter's target is drawn through
// shaders into NV12's two planes (Nv12Shaders.h), read back (3/8 of the RGBA
// bytes), run through the library, uploaded as it is and turned back into
// RGB by the shader that draws it. A picture the library left alone is drawn
// from the source's own pixels instead.
// All of it happens within the frame being drawn: what is shown is never a
// frame late. The textures are made once per size.
//
// Every call runs on OBS's graphics thread, inside its graphics context.

#include <obs.h>

#include <cstdint>

namespace vxa::obs {

// What the GPU path hands the NV12 picture it read back to (the filter's
// library, or a stand-in that measures the path alone).
class Nv12Processor {
 public:
  // False when nothing would be done: the picture is drawn as it is.
  [[nodiscard]] virtual bool loaded() const = 0;
  // Takes the NV12 planes read back; returns the picture to draw, packed
  // (|width| bytes a row, chroma rows after the luma rows), or null to draw
  // the source's own pixels.
  virtual const uint8_t* ProcessNv12(const uint8_t* luma, uint32_t lumaLinesize,
                                     const uint8_t* chroma, uint32_t chromaLinesize, uint32_t width,
                                     uint32_t height) = 0;

 protected:
  ~Nv12Processor() = default;
};

class GpuFramePath {
 public:
  GpuFramePath() = default;
  ~GpuFramePath();
  GpuFramePath(const GpuFramePath&) = delete;
  GpuFramePath& operator=(const GpuFramePath&) = delete;

  // Draws |filter|'s target through |processor|, or as it is when there is
  // nothing to do (no processor or library, an odd size, an async parent,
  // whose frames went through filter_video already).
  void Render(obs_source_t* filter, Nv12Processor* processor);

 private:
  bool Prepare(uint32_t width, uint32_t height);
  bool ConvertToNv12(obs_source_t* filter);
  bool DrawPlane(obs_source_t* filter, gs_texrender_t* plane, uint32_t rows, const char* technique);
  void DrawNv12();
  void Release();

  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t refusedWidth_ = 0;  // An odd size is logged once.
  uint32_t refusedHeight_ = 0;
  gs_effect_t* toNv12_ = nullptr;
  gs_effect_t* fromNv12_ = nullptr;
  gs_texrender_t* luma_ = nullptr;
  gs_texrender_t* chroma_ = nullptr;
  gs_stagesurf_t* lumaReadBack_ = nullptr;
  gs_stagesurf_t* chromaReadBack_ = nullptr;
  gs_texture_t* lumaUpload_ = nullptr;
  gs_texture_t* chromaUpload_ = nullptr;
};

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_GPUFRAMEPATH_H_
