/*
 * Carries one picture from the GPU to the processor and back within a single Render call. Each
 * RGBA texel holds four luma bytes or two chroma pairs, so the plane textures are a quarter of the
 * picture's width. Prepare makes them, DrawPlane fills them, staging and mapping bring them into
 * memory, and DrawNv12 draws what the processor returned. If preparing, converting or mapping
 * fails, the source is still drawn: by skipping the filter before its pass has begun, by ending
 * that pass with the default effect afterwards.
 */
#include "integrations/obs/GpuFramePath.h"

#include <graphics/vec2.h>
#include <graphics/vec4.h>
#include <util/bmem.h>

#include "integrations/obs/Nv12Shaders.h"

namespace vxa::obs {
namespace {

// Returns null after logging when the text does not compile. The message belongs to the caller of
// gs_effect_create, so it is freed on both paths, and only after it has been logged.
gs_effect_t* MakeEffect(const char* text, const char* name) {
  char* errors = nullptr;
  gs_effect_t* effect = gs_effect_create(text, name, &errors);
  if (effect == nullptr)
    blog(LOG_ERROR, "[VXASolution effects] the %s shader does not build: %s", name,
         errors != nullptr ? errors : "no reason given");
  bfree(errors);
  return effect;
}

// The parameter is looked up by name at each call, so |name| must match a uniform in the shader
// text.
void SetPicture(gs_effect_t* effect, const char* name, gs_texture_t* texture) {
  gs_effect_set_texture(gs_effect_get_param_by_name(effect, name), texture);
}

void SetSize(gs_effect_t* effect, uint32_t width, uint32_t height) {
  vec2 size{};
  vec2_set(&size, static_cast<float>(width), static_cast<float>(height));
  gs_effect_set_vec2(gs_effect_get_param_by_name(effect, "size"), &size);
}

}  // namespace

// Release frees only what depends on the picture's size; the two effects outlive size changes and
// end here.
GpuFramePath::~GpuFramePath() {
  Release();
  if (toNv12_ != nullptr) gs_effect_destroy(toNv12_);
  if (fromNv12_ != nullptr) gs_effect_destroy(fromNv12_);
}

// Also clears a half-made set when Prepare fails. The nulls make a second call do nothing, and the
// zero size matches no size Render lets through, so the next Prepare builds everything again.
void GpuFramePath::Release() {
  // libobs logs every null it is handed; there is none at the first size.
  if (luma_ != nullptr) gs_texrender_destroy(luma_);
  if (chroma_ != nullptr) gs_texrender_destroy(chroma_);
  if (lumaReadBack_ != nullptr) gs_stagesurface_destroy(lumaReadBack_);
  if (chromaReadBack_ != nullptr) gs_stagesurface_destroy(chromaReadBack_);
  if (lumaUpload_ != nullptr) gs_texture_destroy(lumaUpload_);
  if (chromaUpload_ != nullptr) gs_texture_destroy(chromaUpload_);
  luma_ = chroma_ = nullptr;
  lumaReadBack_ = chromaReadBack_ = nullptr;
  lumaUpload_ = chromaUpload_ = nullptr;
  width_ = height_ = 0;
}

// The effects are made at the first call and kept; the textures are remade when either dimension
// changes. After a failure the size stays zero, so the next frame tries again.
bool GpuFramePath::Prepare(uint32_t width, uint32_t height) {
  if (toNv12_ == nullptr) toNv12_ = MakeEffect(kRgbToNv12Effect, "vxa_rgb_to_nv12");
  if (fromNv12_ == nullptr) fromNv12_ = MakeEffect(kNv12ToRgbEffect, "vxa_nv12_to_rgb");
  if (toNv12_ == nullptr || fromNv12_ == nullptr) return false;
  if (width == width_ && height == height_) return true;
  Release();
  // Plain bytes: never taken for sRGB when written or read.
  const gs_color_format bytes = GS_RGBA_UNORM;
  // Rounded up so that the last pixels of a row have a texel: 1920 wide gives 480 texels, and 1918
  // also gives 480, with two bytes to spare in each row.
  const uint32_t texels = (width + 3) / 4;
  luma_ = gs_texrender_create(bytes, GS_ZS_NONE);
  chroma_ = gs_texrender_create(bytes, GS_ZS_NONE);
  lumaReadBack_ = gs_stagesurface_create(texels, height, bytes);
  chromaReadBack_ = gs_stagesurface_create(texels, height / 2, bytes);
  lumaUpload_ = gs_texture_create(texels, height, bytes, 1, nullptr, GS_DYNAMIC);
  chromaUpload_ = gs_texture_create(texels, height / 2, bytes, 1, nullptr, GS_DYNAMIC);
  if (luma_ == nullptr || chroma_ == nullptr || lumaReadBack_ == nullptr ||
      chromaReadBack_ == nullptr || lumaUpload_ == nullptr || chromaUpload_ == nullptr) {
    Release();
    return false;
  }
  // Recorded only once all six objects exist: a matching size is what lets the next call return
  // early without checking them.
  width_ = width;
  height_ = height;
  return true;
}

void GpuFramePath::Render(obs_source_t* filter, Nv12Processor* processor) {
  obs_source_t* target = obs_filter_get_target(filter);
  obs_source_t* parent = obs_filter_get_parent(filter);
  if (target == nullptr || parent == nullptr) return;
  const uint32_t width = obs_source_get_base_width(target);
  const uint32_t height = obs_source_get_base_height(target);
  const bool async = (obs_source_get_output_flags(parent) & OBS_SOURCE_ASYNC) != 0;
  if (async || processor == nullptr || !processor->loaded() || width == 0 || height == 0) {
    obs_source_skip_video_filter(filter);
    return;
  }
  // The library takes NV12 of even sizes only.
  if (width % 2 != 0 || height % 2 != 0) {
    // The last refused size is remembered, so the warning is not repeated at each frame; a
    // different odd size is logged anew.
    if (width != refusedWidth_ || height != refusedHeight_) {
      refusedWidth_ = width;
      refusedHeight_ = height;
      blog(LOG_WARNING, "[VXASolution effects] pictures of %ux%u are not taken; they pass through",
           width, height);
    }
    obs_source_skip_video_filter(filter);
    return;
  }
  // A source that draws a texture of its own draws it straight through the
  // NV12 shader (no copy of it first); OBS copies the others into a texture.
  if (!Prepare(width, height) ||
      !obs_source_process_filter_begin(filter, GS_RGBA, OBS_ALLOW_DIRECT_RENDERING)) {
    obs_source_skip_video_filter(filter);
    return;
  }
  // Stays null unless both planes were drawn, both were mapped and the processor returned a
  // picture; the choice of what to draw at the end rests on this alone.
  const uint8_t* processed = nullptr;
  if (ConvertToNv12(filter)) {
    // The copy is mapped in the same frame, so the CPU waits for the GPU here; that wait is the
    // price of showing no late frame.
    gs_stage_texture(lumaReadBack_, gs_texrender_get_texture(luma_));
    gs_stage_texture(chromaReadBack_, gs_texrender_get_texture(chroma_));
    uint8_t* luma = nullptr;
    uint8_t* chroma = nullptr;
    uint32_t lumaLinesize = 0;
    uint32_t chromaLinesize = 0;
    if (gs_stagesurface_map(lumaReadBack_, &luma, &lumaLinesize)) {
      if (gs_stagesurface_map(chromaReadBack_, &chroma, &chromaLinesize)) {
        // Both planes must stay mapped during this call, which reads through the pointers. Mapped
        // rows may be longer than |width|, hence the separate line sizes.
        processed =
            processor->ProcessNv12(luma, lumaLinesize, chroma, chromaLinesize, width, height);
        if (processed != nullptr) {
          gs_texture_set_image(lumaUpload_, processed, width, false);
          // Chroma starts right after the luma rows: at 1920x1080, 2073600 bytes in. Widening
          // |width| first keeps the product out of 32-bit arithmetic.
          gs_texture_set_image(chromaUpload_, processed + size_t{width} * height, width, false);
        }
        gs_stagesurface_unmap(chromaReadBack_);
      }
      gs_stagesurface_unmap(lumaReadBack_);
    }
  }
  if (processed != nullptr) {
    DrawNv12();
  } else {
    // The source's own pixels, drawn again as OBS draws a filter's input.
    obs_source_process_filter_end(filter, obs_get_base_effect(OBS_EFFECT_DEFAULT), width, height);
  }
}

// Chroma is not attempted when luma fails; either failure sends Render to the source's own pixels.
bool GpuFramePath::ConvertToNv12(obs_source_t* filter) {
  return DrawPlane(filter, luma_, height_, "Luma") &&
         DrawPlane(filter, chroma_, height_ / 2, "Chroma");
}

bool GpuFramePath::DrawPlane(obs_source_t* filter, gs_texrender_t* plane, uint32_t rows,
                             const char* technique) {
  // A texrender that was drawn once refuses another begin until it is reset, so without this each
  // plane would be filled for the first frame only.
  gs_texrender_reset(plane);
  if (!gs_texrender_begin(plane, (width_ + 3) / 4, rows)) return false;
  // The source's w x h picture spread over the plane's texels: the shader
  // works out from where it is which pixels it reads.
  gs_ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -100.0f, 100.0f);
  gs_blend_state_push();
  // The fourth channel is picture data, not opacity; blending would mix the other three bytes by
  // it.
  gs_enable_blending(false);
  // The picture's size, not the plane's: the shader derives the plane's texel grid from it.
  SetSize(toNv12_, width_, height_);
  obs_source_process_filter_tech_end(filter, toNv12_, width_, height_, technique);
  gs_blend_state_pop();
  gs_texrender_end(plane);
  return true;
}

// The sprite is given the picture's full size because the luma texture it is drawn with is only a
// quarter as wide.
void GpuFramePath::DrawNv12() {
  SetPicture(fromNv12_, "image", lumaUpload_);
  SetPicture(fromNv12_, "chroma", chromaUpload_);
  SetSize(fromNv12_, width_, height_);
  // Opaque: blending would only read what lies below for nothing.
  gs_blend_state_push();
  gs_enable_blending(false);
  while (gs_effect_loop(fromNv12_, "Draw")) gs_draw_sprite(lumaUpload_, 0, width_, height_);
  gs_blend_state_pop();
}

}  // namespace vxa::obs
