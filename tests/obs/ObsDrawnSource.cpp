/*
 * Renders a source with the effects filter attached into an offscreen texture and copies the
 * pixels back to the CPU for tests to compare. MakeSystemSource supplies the source, a DrawnSource
 * owns it and its filter, and DrawUntil repeats Draw until a picture satisfies the caller's
 * predicate.
 */
#include "tests/obs/ObsDrawnSource.h"

#include <graphics/vec4.h>

#include <cstring>
#include <string>

#include "tests/obs/ObsTestHost.h"

namespace vxa::obs_test {

DrawnSource::DrawnSource(obs_source_t* source) : source_(source) {
  obs_data_t* settings = obs_data_create();
  obs_data_set_string(settings, "library_dir", VXA_OBS_TEST_LIBRARY_DIR);
  filter_ = obs_source_create_private("vxasolution_effects", "effects", settings);
  obs_data_release(settings);
  obs_source_filter_add(source_, filter_);
}

// The filter is detached while both references are still held; only then are they released.
DrawnSource::~DrawnSource() {
  obs_source_filter_remove(source_, filter_);
  obs_source_release(filter_);
  obs_source_release(source_);
}

RgbaPicture DrawnSource::Draw() {
  RgbaPicture picture;
  obs_enter_graphics();
  picture.width = obs_source_get_width(source_);
  picture.height = obs_source_get_height(source_);
  gs_texrender_t* render = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
  // A zero size or a failed begin skips the drawing, so the picture comes back with empty pixels
  // and At must not be called on it.
  if (picture.width != 0 && picture.height != 0 &&
      gs_texrender_begin(render, picture.width, picture.height)) {
    vec4 clear{};
    vec4_zero(&clear);
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    // One unit is one pixel, with y growing downwards from the top row.
    gs_ortho(0.0f, static_cast<float>(picture.width), 0.0f, static_cast<float>(picture.height),
             -100.0f, 100.0f);
    obs_source_video_render(source_);
    gs_texrender_end(render);
    gs_stagesurf_t* stage = gs_stagesurface_create(picture.width, picture.height, GS_RGBA);
    gs_stage_texture(stage, gs_texrender_get_texture(render));
    uint8_t* data = nullptr;
    uint32_t linesize = 0;
    if (gs_stagesurface_map(stage, &data, &linesize)) {
      const size_t rowBytes = size_t{picture.width} * 4;
      picture.pixels.resize(rowBytes * picture.height);
      // Mapped rows may be padded, so each is copied by itself: 642 pixels fill 2568 bytes, while
      // the next row starts linesize bytes on.
      for (uint32_t row = 0; row < picture.height; ++row)
        std::memcpy(&picture.pixels[row * rowBytes], data + size_t{row} * linesize, rowBytes);
      gs_stagesurface_unmap(stage);
    }
    gs_stagesurface_destroy(stage);
  }
  gs_texrender_destroy(render);
  obs_leave_graphics();
  return picture;
}

// The deadline is checked only after a draw, so even a zero deadline draws once.
bool DrawnSource::DrawUntil(const std::function<bool(const RgbaPicture&)>& wanted,
                            RgbaPicture* last, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    *last = Draw();
    if (wanted(*last)) return true;
    if (std::chrono::steady_clock::now() > end) return false;
  }
}

obs_source_t* MakeSystemSource(const char* module, const char* id, obs_data_t* settings) {
  // Remembers modules across calls so that each is opened once; a failed open is not recorded and
  // is tried again.
  static std::vector<std::string> opened;
  bool open = false;
  for (const std::string& name : opened) open = open || name == module;
  if (!open && OpenSystemModule(module)) {
    opened.emplace_back(module);
    open = true;
  }
  obs_source_t* source = open ? obs_source_create_private(id, id, settings) : nullptr;
  obs_data_release(settings);
  return source;
}

}  // namespace vxa::obs_test
