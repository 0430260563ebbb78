// The OBS filter's own cost per frame at 1080p: bringing the frame into the
// library's layout and back, and handing the face worker its reduced luma.
// The library's Process is measured by the library's own benchmarks.

#include <benchmark/benchmark.h>

#include <vector>

#include "integrations/obs/FaceWorker.h"
#include "integrations/obs/FrameBridge.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

// A 1080p frame of |format| in OBS's usual layout (rows padded to 32 bytes).
struct ObsFrame {
  explicit ObsFrame(video_format format) {
    frame.format = format;
    frame.width = kWidth;
    frame.height = kHeight;
    const uint32_t row = (kWidth + 31) / 32 * 32;
    switch (format) {
      case VIDEO_FORMAT_NV12:
        Plane(0, row, kHeight);
        Plane(1, row, kHeight / 2);
        break;
      case VIDEO_FORMAT_I420:
        Plane(0, row, kHeight);
        Plane(1, row / 2, kHeight / 2);
        Plane(2, row / 2, kHeight / 2);
        break;
      default:
        Plane(0, row * 2, kHeight);
        break;
    }
  }
  void Plane(int plane, uint32_t stride, uint32_t rows) {
    bytes[plane].assign(size_t{stride} * rows, 128);
    frame.data[plane] = bytes[plane].data();
    frame.linesize[plane] = stride;
  }
  obs_source_frame frame = {};
  std::vector<uint8_t> bytes[3];
};

void BM_FrameBridge(benchmark::State& state, video_format format) {
  ObsFrame obsFrame(format);
  vxa::obs::FrameBridge bridge;
  bridge.Configure(format, kWidth, kHeight);
  for (auto _ : state) {
    bridge.Load(obsFrame.frame);
    benchmark::DoNotOptimize(bridge.destination());
    bridge.Store(&obsFrame.frame);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_FrameBridge, nv12_1080p, VIDEO_FORMAT_NV12)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameBridge, i420_1080p, VIDEO_FORMAT_I420)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameBridge, yuy2_1080p, VIDEO_FORMAT_YUY2)->Unit(benchmark::kMicrosecond);

void BM_FaceHandOver(benchmark::State& state) {
  ObsFrame obsFrame(VIDEO_FORMAT_NV12);
  std::string error;
  std::string notice;
  // No library folder: the hand-over is measured with the cascade.
  vxa::obs::FaceWorker worker("", VXA_OBS_BENCH_CASCADE, &notice, &error);
  FaceRect faces[kVxaMaxFaces];
  vxa::obs::FramePlanes luma;
  for (int plane = 0; plane < 2; ++plane) {
    luma.data[plane] = obsFrame.frame.data[plane];
    luma.stride[plane] = obsFrame.frame.linesize[plane];
  }
  luma.width = kWidth;
  luma.height = kHeight;
  for (auto _ : state) {
    worker.Submit(luma);
    benchmark::DoNotOptimize(worker.Latest(faces));
  }
}
BENCHMARK(BM_FaceHandOver)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
