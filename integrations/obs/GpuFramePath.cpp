#include "integrations/obs/GpuFramePath.h"

#include <graphics/vec2.h>
#include <graphics/vec4.h>
#include <util/bmem.h>

#include "integrations/obs/FilterInstance.h"
#include "integrations/obs/Nv12Shaders.h"

namespace vxa::obs {
namespace {

gs_effect_t* MakeEffect(const char* text, const char* name) {
  char* errors = nullptr;
  gs_effect_t* effect = gs_effect_create(text, name, &errors);
  if (effect == nullptr)
    blog(LOG_ERROR, "[VXASolution effects] the %s shader does not build: %s", name,
         errors != nullptr ? errors : "no reason given");
  bfree(errors);
  return effect;
}

void SetPicture(gs_effect_t* effect, const char* name, gs_texture_t* texture) {
  gs_effect_set_texture(gs_effect_get_param_by_name(effect, name), texture);
}

void SetSize(gs_effect_t* effect, uint32_t width, uint32_t height) {
  vec2 size;
  vec2_set(&size, static_cast<float>(width), static_cast<float>(height));
  gs_effect_set_vec2(gs_effect_get_param_by_name(effect, "size"), &size);
}

}  // namespace

GpuFramePath::~GpuFramePath() {
  Release();
  gs_effect_destroy(toNv12_);
  gs_effect_destroy(fromNv12_);
}

void GpuFramePath::Release() {
  gs_texrender_destroy(picture_);
  gs_texrender_destroy(nv12_);
  gs_stagesurface_destroy(readBack_);
  gs_texture_destroy(upload_);
  picture_ = nv12_ = nullptr;
  readBack_ = nullptr;
  upload_ = nullptr;
  width_ = height_ = 0;
}

bool GpuFramePath::Prepare(uint32_t width, uint32_t height) {
  if (toNv12_ == nullptr) toNv12_ = MakeEffect(kRgbToNv12Effect, "vxa_rgb_to_nv12");
  if (fromNv12_ == nullptr) fromNv12_ = MakeEffect(kNv12ToRgbEffect, "vxa_nv12_to_rgb");
  if (toNv12_ == nullptr || fromNv12_ == nullptr) return false;
  if (width == width_ && height == height_) return true;
  Release();
  const uint32_t rows = height / 2 * 3;
  picture_ = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
  nv12_ = gs_texrender_create(GS_R8, GS_ZS_NONE);
  readBack_ = gs_stagesurface_create(width, rows, GS_R8);
  upload_ = gs_texture_create(width, rows, GS_R8, 1, nullptr, GS_DYNAMIC);
  if (picture_ == nullptr || nv12_ == nullptr || readBack_ == nullptr || upload_ == nullptr) {
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void GpuFramePath::Render(obs_source_t* filter, FilterInstance* instance) {
  obs_source_t* target = obs_filter_get_target(filter);
  obs_source_t* parent = obs_filter_get_parent(filter);
  if (target == nullptr || parent == nullptr) return;
  const uint32_t width = obs_source_get_base_width(target);
  const uint32_t height = obs_source_get_base_height(target);
  const bool async = (obs_source_get_output_flags(parent) & OBS_SOURCE_ASYNC) != 0;
  if (async || instance == nullptr || !instance->loaded() || width == 0 || height == 0) {
    obs_source_skip_video_filter(filter);
    return;
  }
  // The library takes NV12 of even sizes only.
  if (width % 2 != 0 || height % 2 != 0) {
    if (width != refusedWidth_ || height != refusedHeight_) {
      refusedWidth_ = width;
      refusedHeight_ = height;
      blog(LOG_WARNING, "[VXASolution effects] pictures of %ux%u are not taken; they pass through",
           width, height);
    }
    obs_source_skip_video_filter(filter);
    return;
  }
  if (!Prepare(width, height) || !DrawTarget(target, parent)) {
    obs_source_skip_video_filter(filter);
    return;
  }
  gs_texture_t* picture = gs_texrender_get_texture(picture_);
  const uint8_t* processed = nullptr;
  if (ConvertToNv12(picture)) {
    gs_stage_texture(readBack_, gs_texrender_get_texture(nv12_));
    uint8_t* nv12 = nullptr;
    uint32_t linesize = 0;
    if (gs_stagesurface_map(readBack_, &nv12, &linesize)) {
      processed = instance->ProcessNv12(nv12, linesize, width, height);
      if (processed != nullptr) gs_texture_set_image(upload_, processed, width, false);
      gs_stagesurface_unmap(readBack_);
    }
  }
  if (processed != nullptr)
    DrawNv12(picture);
  else
    DrawPicture(picture);
}

// As OBS draws a filter's target: the source's own render with the default
// effect unless it draws itself, blended over transparent black.
bool GpuFramePath::DrawTarget(obs_source_t* target, obs_source_t* parent) {
  gs_texrender_reset(picture_);
  if (!gs_texrender_begin(picture_, width_, height_)) return false;
  vec4 clear;
  vec4_zero(&clear);
  gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
  gs_ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -100.0f, 100.0f);
  gs_blend_state_push();
  gs_blend_function_separate(GS_BLEND_SRCALPHA, GS_BLEND_INVSRCALPHA, GS_BLEND_ONE,
                             GS_BLEND_INVSRCALPHA);
  const uint32_t flags = obs_source_get_output_flags(parent);
  if (target == parent && (flags & OBS_SOURCE_CUSTOM_DRAW) == 0)
    obs_source_default_render(target);
  else
    obs_source_video_render(target);
  gs_blend_state_pop();
  gs_texrender_end(picture_);
  return true;
}

bool GpuFramePath::ConvertToNv12(gs_texture_t* picture) {
  const uint32_t rows = height_ / 2 * 3;
  gs_texrender_reset(nv12_);
  if (!gs_texrender_begin(nv12_, width_, rows)) return false;
  gs_ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(rows), -100.0f, 100.0f);
  gs_blend_state_push();
  gs_enable_blending(false);
  SetPicture(toNv12_, "image", picture);
  SetSize(toNv12_, width_, height_);
  while (gs_effect_loop(toNv12_, "Draw")) gs_draw_sprite(picture, 0, width_, rows);
  gs_blend_state_pop();
  gs_texrender_end(nv12_);
  return true;
}

void GpuFramePath::DrawPicture(gs_texture_t* picture) {
  gs_effect_t* effect = obs_get_base_effect(OBS_EFFECT_DEFAULT);
  SetPicture(effect, "image", picture);
  while (gs_effect_loop(effect, "Draw")) gs_draw_sprite(picture, 0, width_, height_);
}

void GpuFramePath::DrawNv12(gs_texture_t* picture) {
  SetPicture(fromNv12_, "image", upload_);
  SetPicture(fromNv12_, "alpha_source", picture);
  SetSize(fromNv12_, width_, height_);
  while (gs_effect_loop(fromNv12_, "Draw")) gs_draw_sprite(upload_, 0, width_, height_);
}

}  // namespace vxa::obs
