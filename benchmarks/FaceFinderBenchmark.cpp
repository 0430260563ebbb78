// The host-side face finder on 1280x720 NV12 frames, one core: the
// average cost per frame over a clip (full searches, follows and the
// sampling into the models' input together), how often each model ran, and
// the heap allocations per frame (the runtime's own, inside its Run).
//   synthetic: the simulator's built-in clip (figures come and go);
//   megamind:  Debian's sample footage, two faces and four cuts, where
//              OpenCV and opencv-doc are there.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "toolkit/faces/FaceFinder.h"
#include "toolkit/pictures/SyntheticClip.h"
#include "toolkit/pictures/YuvFrame.h"
#include "toolkit/system/AllocationCounter.h"
#if defined(VXA_BENCH_FOOTAGE)
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#endif

namespace vxa::bench {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

using Frames = std::vector<std::vector<uint8_t>>;

Frames SyntheticFrames() {
  simulator::SyntheticClip clip(kWidth, kHeight);
  simulator::ClipFrame frame;
  Frames frames;
  for (int i = 0; i < 240 && clip.Next(&frame); ++i) {
    frames.emplace_back();
    simulator::RgbToFrame(frame.picture, simulator::PixelFormat::kNv12, &frames.back());
  }
  return frames;
}

#if defined(VXA_BENCH_FOOTAGE)
// The video cropped to 16:9 and scaled to 1280x720.
Frames FootageFrames() {
  cv::VideoCapture video(VXA_BENCH_FOOTAGE);
  Frames frames;
  cv::Mat bgr, scaled, rgb;
  while (frames.size() < 240 && video.read(bgr)) {
    const int height = std::min(bgr.rows, bgr.cols * kHeight / kWidth);
    const cv::Rect window(0, (bgr.rows - height) / 2, bgr.cols, height);
    cv::resize(bgr(window), scaled, cv::Size(kWidth, kHeight), 0, 0, cv::INTER_AREA);
    cv::cvtColor(scaled, rgb, cv::COLOR_BGR2RGB);
    simulator::RgbImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) std::copy_n(rgb.ptr<uint8_t>(y), kWidth * 3, image.At(0, y));
    frames.emplace_back();
    simulator::RgbToFrame(image, simulator::PixelFormat::kNv12, &frames.back());
  }
  return frames;
}
#endif

void BM_FaceFinder(benchmark::State& bench, Frames (*makeFrames)()) {
  const Frames frames = makeFrames();
  faces::FaceFinder finder;
  std::string error;
  if (frames.empty() || !finder.Open(VXA_BENCH_FACE_FOLDER, 1, &error)) {
    bench.SkipWithError(frames.empty() ? "no frames" : error.c_str());
    return;
  }
  const faces::FinderSettings settings;
  std::vector<faces::FoundFace> found;
  size_t index = 0;
  // One pass first: the runtime plans its memory on the first runs.
  for (const auto& frame : frames) {
    finder.Find(
        faces::FacePicture::Nv12(frame.data(), kWidth, frame.data() + size_t{kWidth} * kHeight,
                                 kWidth, kWidth, kHeight),
        settings, &found, &error);
  }
  finder.Reset();
  uint64_t searches = 0, follows = 0;
  const uint64_t allocationsBefore = vxaBenchAllocationCount();
  for (auto _ : bench) {
    if (index == frames.size()) {
      // The clip starts again as a new stream.
      searches += finder.Counts().searches;
      follows += finder.Counts().follows;
      finder.Reset();
      index = 0;
    }
    const auto& frame = frames[index++];
    finder.Find(
        faces::FacePicture::Nv12(frame.data(), kWidth, frame.data() + size_t{kWidth} * kHeight,
                                 kWidth, kWidth, kHeight),
        settings, &found, &error);
    benchmark::DoNotOptimize(found.data());
  }
  const auto iterations = static_cast<double>(bench.iterations());
  bench.counters["allocs_per_frame"] =
      static_cast<double>(vxaBenchAllocationCount() - allocationsBefore) / iterations;
  searches += finder.Counts().searches;
  follows += finder.Counts().follows;
  bench.counters["searches_per_frame"] = static_cast<double>(searches) / iterations;
  bench.counters["follows_per_frame"] = static_cast<double>(follows) / iterations;
}

BENCHMARK_CAPTURE(BM_FaceFinder, synthetic_720p, SyntheticFrames)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(480);
#if defined(VXA_BENCH_FOOTAGE)
BENCHMARK_CAPTURE(BM_FaceFinder, megamind_720p, FootageFrames)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(480);
#endif

}  // namespace
}  // namespace vxa::bench
