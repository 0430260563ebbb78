// The OBS filter's own work per 1080p frame on a source drawn on the GPU, in
// headless libobs (run it under xvfb-run; Mesa's llvmpipe unless the display
// has a GPU): drawing the source into a texture, turning it into NV12,
// reading it back, bringing it into the library's layout, uploading the
// result and drawing it back as RGB. The library's Process is left out (its
// own benchmarks measure it). Each round draws the source once alone and once
// through the filter's path, both finished by reading a 2x2 picture of the
// result back, and counts the difference.

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <graphics/vec4.h>
#include <obs-nix-platform.h>
#include <obs.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "integrations/obs/FrameBridge.h"
#include "integrations/obs/GpuFramePath.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

// What the filter does with the picture read back, but the library's
// Process: into the library's layout, compared with its output, handed back
// for upload (as with an effect on) or not (as with nothing on).
// The benchmark's own probe: its fields are set and read by the loop.
class BridgeOnly final : public vxa::obs::Nv12Processor {
 public:
  bool changed = true;  // NOLINT(cppcoreguidelines-non-private-member-variables-in-classes)
  // When the read-back was done, and when the upload began.
  std::chrono::steady_clock::time_point
      entered;  // NOLINT(cppcoreguidelines-non-private-member-variables-in-classes)
  std::chrono::steady_clock::time_point
      left;  // NOLINT(cppcoreguidelines-non-private-member-variables-in-classes)
  [[nodiscard]] bool loaded() const override { return true; }
  const uint8_t* ProcessNv12(const uint8_t* luma, uint32_t lumaLinesize, const uint8_t* chroma,
                             uint32_t chromaLinesize, uint32_t width, uint32_t height) override {
    if (!bridge_.IsConfiguredFor(VIDEO_FORMAT_NV12, width, height))
      bridge_.Configure(VIDEO_FORMAT_NV12, width, height);
    obs_source_frame frame = {};
    // OBS's frame type has no const planes; they are only read.
    frame.data[0] = const_cast<uint8_t*>(luma);    // NOLINT(cppcoreguidelines-pro-type-const-cast)
    frame.data[1] = const_cast<uint8_t*>(chroma);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    frame.linesize[0] = lumaLinesize;
    frame.linesize[1] = chromaLinesize;
    entered = std::chrono::steady_clock::now();
    bridge_.Load(frame);
    const bool differs = bridge_.Changed();
    benchmark::DoNotOptimize(differs);
    left = std::chrono::steady_clock::now();
    return changed ? bridge_.destination() : nullptr;
  }

 private:
  vxa::obs::FrameBridge bridge_;
};

// A source drawn on the GPU: a 1080p texture of noise.
struct NoiseSource {
  gs_texture_t* texture = nullptr;
};

void* CreateNoise(obs_data_t*, obs_source_t*) {
  std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 4);
  std::mt19937 random(1);
  for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random());
  for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255;
  auto* source = new NoiseSource;
  const uint8_t* data = pixels.data();
  obs_enter_graphics();
  source->texture = gs_texture_create(kWidth, kHeight, GS_RGBA, 1, &data, 0);
  obs_leave_graphics();
  return source;
}
void DestroyNoise(void* data) {
  auto* source = static_cast<NoiseSource*>(data);
  obs_enter_graphics();
  gs_texture_destroy(source->texture);
  obs_leave_graphics();
  delete source;
}
void RenderNoise(void* data, gs_effect_t*) {
  obs_source_draw(static_cast<NoiseSource*>(data)->texture, 0, 0, 0, 0, false);
}
uint32_t Width(void*) { return kWidth; }
uint32_t Height(void*) { return kHeight; }
const char* NoiseName(void*) { return "noise"; }

struct PathFilter {
  obs_source_t* self = nullptr;
  vxa::obs::GpuFramePath path;
};
BridgeOnly processor;
void* CreatePath(obs_data_t*, obs_source_t* self) {
  auto* filter = new PathFilter;
  filter->self = self;
  return filter;
}
void DestroyPath(void* data) {
  obs_enter_graphics();
  delete static_cast<PathFilter*>(data);
  obs_leave_graphics();
}
void RenderPath(void* data, gs_effect_t*) {
  auto* filter = static_cast<PathFilter*>(data);
  filter->path.Render(filter->self, &processor);
}
const char* PathName(void*) { return "gpu path"; }

Display* display = nullptr;

bool StartObs() {
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display: run under xvfb-run\n");
    return false;
  }
  obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
  obs_set_nix_platform_display(display);
  if (!obs_startup("en-US", nullptr, nullptr)) return false;
  obs_add_data_path(VXA_OBS_BENCH_LIBOBS_DATA "/");
  obs_video_info video = {};
  video.graphics_module = "libobs-opengl";
  video.fps_num = 30;
  video.fps_den = 1;
  video.base_width = video.output_width = kWidth;
  video.base_height = video.output_height = kHeight;
  video.output_format = VIDEO_FORMAT_NV12;
  video.colorspace = VIDEO_CS_709;
  video.range = VIDEO_RANGE_PARTIAL;
  video.scale_type = OBS_SCALE_BILINEAR;
  video.gpu_conversion = true;
  if (obs_reset_video(&video) != OBS_VIDEO_SUCCESS) return false;
  static obs_source_info noise = {};
  noise.id = "vxa_bench_noise";
  noise.type = OBS_SOURCE_TYPE_INPUT;
  noise.output_flags = OBS_SOURCE_VIDEO;
  noise.get_name = NoiseName;
  noise.create = CreateNoise;
  noise.destroy = DestroyNoise;
  noise.video_render = RenderNoise;
  noise.get_width = Width;
  noise.get_height = Height;
  obs_register_source(&noise);
  static obs_source_info path = {};
  path.id = "vxa_bench_gpu_path";
  path.type = OBS_SOURCE_TYPE_FILTER;
  path.output_flags = OBS_SOURCE_VIDEO;
  path.get_name = PathName;
  path.create = CreatePath;
  path.destroy = DestroyPath;
  path.video_render = RenderPath;
  obs_register_source(&path);
  return true;
}

// Draws |source| (with its filters) as a scene would and waits until the
// GPU is done with it: a 2x2 picture drawn from the result is read back.
class Drawing {
 public:
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  Drawing(Drawing&&) = delete;
  Drawing& operator=(Drawing&&) = delete;
  Drawing() {
    obs_enter_graphics();
    // Made inside the graphics context, which the initialisers are not.
    // NOLINTBEGIN(cppcoreguidelines-prefer-member-initializer)
    picture_ = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    small_ = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    stage_ = gs_stagesurface_create(2, 2, GS_RGBA);
    // NOLINTEND(cppcoreguidelines-prefer-member-initializer)
    obs_leave_graphics();
  }
  ~Drawing() {
    obs_enter_graphics();
    gs_texrender_destroy(picture_);
    gs_texrender_destroy(small_);
    gs_stagesurface_destroy(stage_);
    obs_leave_graphics();
  }
  void Draw(obs_source_t* source) {
    obs_enter_graphics();
    vec4 clear{};
    vec4_zero(&clear);
    gs_texrender_reset(picture_);
    if (gs_texrender_begin(picture_, kWidth, kHeight)) {
      gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
      gs_ortho(0.0f, kWidth, 0.0f, kHeight, -100.0f, 100.0f);
      obs_source_video_render(source);
      gs_texrender_end(picture_);
    }
    gs_texrender_reset(small_);
    if (gs_texrender_begin(small_, 2, 2)) {
      gs_ortho(0.0f, 2.0f, 0.0f, 2.0f, -100.0f, 100.0f);
      gs_texture_t* texture = gs_texrender_get_texture(picture_);
      gs_effect_t* effect = obs_get_base_effect(OBS_EFFECT_DEFAULT);
      gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), texture);
      while (gs_effect_loop(effect, "Draw")) gs_draw_sprite(texture, 0, 2, 2);
      gs_texrender_end(small_);
    }
    gs_stage_texture(stage_, gs_texrender_get_texture(small_));
    uint8_t* data = nullptr;
    uint32_t linesize = 0;
    if (gs_stagesurface_map(stage_, &data, &linesize)) {
      benchmark::DoNotOptimize(data[0]);
      gs_stagesurface_unmap(stage_);
    }
    obs_leave_graphics();
  }

 private:
  gs_texrender_t* picture_ = nullptr;
  gs_texrender_t* small_ = nullptr;
  gs_stagesurf_t* stage_ = nullptr;
};

void BM_GpuPath(benchmark::State& state, bool changed) {
  processor.changed = changed;
  // Two sources of the same picture, one with the path on it.
  obs_source_t* plain = obs_source_create_private("vxa_bench_noise", "plain", nullptr);
  obs_source_t* source = obs_source_create_private("vxa_bench_noise", "noise", nullptr);
  obs_source_t* filter = obs_source_create_private("vxa_bench_gpu_path", "path", nullptr);
  obs_source_filter_add(source, filter);
  Drawing drawing;
  using Clock = std::chrono::steady_clock;
  double alone = 0;
  double toReadBack = 0;
  double bridge = 0;
  double after = 0;
  for (int warmUp = 0; warmUp < 5; ++warmUp) {
    drawing.Draw(plain);
    drawing.Draw(source);
  }
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    drawing.Draw(plain);
    const Clock::time_point filtered = Clock::now();
    drawing.Draw(source);
    const Clock::time_point end = Clock::now();
    const double sourceAlone = std::chrono::duration<double>(filtered - start).count();
    alone += sourceAlone;
    toReadBack += std::chrono::duration<double>(processor.entered - filtered).count();
    bridge += std::chrono::duration<double>(processor.left - processor.entered).count();
    after += std::chrono::duration<double>(end - processor.left).count();
    state.SetIterationTime(std::chrono::duration<double>(end - filtered).count() - sourceAlone);
  }
  const double perFrameUs = 1e6 / static_cast<double>(state.iterations());
  // Where a frame's time goes: drawing the source and turning it into NV12
  // up to the end of the read-back; the copy into the library's layout and
  // the comparison; uploading and drawing (and the 2x2 read-back that
  // finishes the round, as for the source alone).
  state.counters["source_alone_us"] = benchmark::Counter(alone * perFrameUs);
  state.counters["to_readback_us"] = benchmark::Counter(toReadBack * perFrameUs);
  state.counters["bridge_us"] = benchmark::Counter(bridge * perFrameUs);
  state.counters["upload_draw_us"] = benchmark::Counter(after * perFrameUs);
  obs_source_filter_remove(source, filter);
  obs_source_release(filter);
  obs_source_release(source);
  obs_source_release(plain);
}
// An effect on: the library's output is uploaded and drawn from NV12.
BENCHMARK_CAPTURE(BM_GpuPath, effect_on_1080p, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);
// Nothing on: the read-back is compared and the source's own pixels drawn.
BENCHMARK_CAPTURE(BM_GpuPath, nothing_on_1080p, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!StartObs()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  obs_shutdown();
  XCloseDisplay(display);
  return 0;
}
