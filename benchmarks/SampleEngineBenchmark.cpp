// The sample engines' per-frame pixel work, each beside a well-kept library
// doing the same work on the same frame, on one core: the ratio is what
// matters, since absolute times differ between machines.
//   framing: the crop window's motion for one face, then the crop's
//            bilinear scale of NV12 back to the full frame (libyuv's
//            NV12Scale, which does only the scale);
//   background: the frame with its background replaced by a blur, a colour
//            or a picture (OpenCV: area reduction, box blur, linear
//            enlargement and a weighted blend of the planes); and the whole
//            frame as the engine does it with its person model: the model's
//            input sampled from the frame, the inference, the mask and the
//            compositing, with the heap allocations per frame (counted
//            across the process, ONNX Runtime's own included).
#include <benchmark/benchmark.h>
#include <libyuv/scale.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "VXASolution.h"
#include "benchmarks/FigureFrame.h"
#include "samples/engines/background/BackgroundCompositor.h"
#include "samples/engines/background/PersonModel.h"
#include "samples/engines/common/CoverScale.h"
#include "samples/engines/common/CropGlide.h"
#include "samples/engines/common/FrameViews.h"
#include "samples/engines/common/Nv12CropScaler.h"
#include "toolkit/geometry/Bt601.h"
#include "toolkit/inference/OnnxRuntime.h"
#include "toolkit/system/AllocationCounter.h"

namespace vxa::bench {
namespace {

using samples::Nv12CropScaler;

// A frame of noise: no shortcut for flat areas.
std::vector<uint8_t> NoiseFrame(int32_t width, int32_t height) {
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3 / 2);
  std::mt19937 random(7);
  for (uint8_t& byte : frame) byte = static_cast<uint8_t>(random());
  return frame;
}

// The crop the framing sample holds for a face near the centre: the middle
// two thirds, with even edges.
PixelRect CentreCrop(int32_t width, int32_t height) {
  const int32_t left = (width / 6) & ~1;
  const int32_t top = (height / 6) & ~1;
  return {left, top, width - left - 1, height - top - 1};
}

void BM_FramingSample(benchmark::State& bench) {
  const auto width = static_cast<int32_t>(bench.range(0));
  const auto height = static_cast<int32_t>(bench.range(1));
  std::vector<uint8_t> src = NoiseFrame(width, height);
  std::vector<uint8_t> dst(src.size());
  Nv12CropScaler scaler;
  scaler.Reserve(width, width);
  samples::CropGlide glide;
  glide.Reset(width, height);
  const PixelRect centre = CentreCrop(width, height);
  // A face in the middle of the window the sample holds for it.
  const PixelRect face{width / 2 - width / 16, height / 2 - height / 10, width / 2 + width / 16,
                       height / 2 + height / 10};
  for (int frame = 0; frame < 120; ++frame) glide.Step(&face, 1);
  const auto in = samples::PackedNv12<const uint8_t>(src.data(), width, height);
  const auto out = samples::PackedNv12<uint8_t>(dst.data(), width, height);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(glide.Step(&face, 1));
    benchmark::DoNotOptimize(scaler.Scale(in, centre, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FramingSample)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

void BM_FramingLibyuv(benchmark::State& bench) {
  const auto width = static_cast<int32_t>(bench.range(0));
  const auto height = static_cast<int32_t>(bench.range(1));
  std::vector<uint8_t> src = NoiseFrame(width, height);
  std::vector<uint8_t> dst(src.size());
  const PixelRect crop = CentreCrop(width, height);
  const int32_t cropWidth = crop.right - crop.left + 1;
  const int32_t cropHeight = crop.bottom - crop.top + 1;
  const uint8_t* srcY = src.data() + static_cast<size_t>(crop.top) * width + crop.left;
  const uint8_t* srcUv = src.data() + static_cast<size_t>(width) * height +
                         static_cast<size_t>(crop.top / 2) * width + crop.left;
  uint8_t* dstUv = dst.data() + static_cast<size_t>(width) * height;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(libyuv::NV12Scale(srcY, width, srcUv, width, cropWidth, cropHeight,
                                               dst.data(), width, dstUv, width, width, height,
                                               libyuv::kFilterBilinear));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FramingLibyuv)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

enum Mode { kBlur, kColour, kImage };

constexpr int32_t kBackgroundWidth = 1280;
constexpr int32_t kBackgroundHeight = 720;

void BM_BackgroundSample(benchmark::State& bench) {
  std::vector<uint8_t> src = NoiseFrame(kBackgroundWidth, kBackgroundHeight);
  std::vector<uint8_t> dst(src.size());
  samples::BackgroundCompositor compositor;
  compositor.Configure(kBackgroundWidth, kBackgroundHeight, kBackgroundWidth, kVxaFourccNv12);
  const Mode mode = static_cast<Mode>(bench.range(0));
  if (mode == kColour) compositor.UseColour(geometry::RgbToYuvBt601(0, 128, 255));
  if (mode == kImage) {
    samples::RgbImage picture;
    picture.width = kBackgroundWidth;
    picture.height = kBackgroundHeight;
    picture.pixels = NoiseFrame(kBackgroundWidth, kBackgroundHeight * 2);
    compositor.UseImage(picture);
  }
  // One face in the middle of the frame.
  const PixelRect face = {560, 200, 719, 399};
  for (auto _ : bench) {
    compositor.Compose(src.data(), dst.data(), &face, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BackgroundSample)
    ->ArgName("mode")
    ->Arg(kBlur)
    ->Arg(kColour)
    ->Arg(kImage)
    ->Unit(benchmark::kMicrosecond);

void BM_BackgroundSampleSegmented(benchmark::State& bench) {
  samples::PersonModel model;
  std::string error;
  const inference::OnnxRuntime* runtime =
      inference::OnnxRuntime::Acquire(VXA_BENCH_SAMPLE_ENGINES_DIR, &error);
  if (runtime == nullptr || !model.Load(*runtime, VXA_BENCH_SAMPLE_ENGINES_DIR, &error)) {
    bench.SkipWithError(error.c_str());
    return;
  }
  std::vector<uint8_t> src = FigureFrame(kBackgroundWidth, kBackgroundHeight);
  std::vector<uint8_t> dst(src.size());
  samples::BackgroundCompositor compositor;
  compositor.Configure(kBackgroundWidth, kBackgroundHeight, kBackgroundWidth, kVxaFourccNv12);
  if (static_cast<Mode>(bench.range(0)) == kColour) {
    compositor.UseColour(samples::RgbToYuvBt601(0, 128, 255));
  }
  const auto frame = [&] {
    const samples::PersonProbabilities* person = model.Segment(
        src.data(), kBackgroundWidth, kBackgroundWidth, kBackgroundHeight, kVxaFourccNv12, &error);
    compositor.Compose(src.data(), dst.data(), nullptr, 0, person);
    return person != nullptr;
  };
  // The first runs plan the runtime's memory; the steady state is measured.
  for (int warm = 0; warm < 5; ++warm) frame();
  // The model alone, to tell the runtime's allocations from the engine's.
  constexpr int kModelRuns = 20;
  const uint64_t beforeModel = vxaBenchAllocationCount();
  for (int run = 0; run < kModelRuns; ++run) {
    model.Segment(src.data(), kBackgroundWidth, kBackgroundWidth, kBackgroundHeight, kVxaFourccNv12,
                  &error);
  }
  const double modelAllocations =
      static_cast<double>(vxaBenchAllocationCount() - beforeModel) / kModelRuns;
  const uint64_t before = vxaBenchAllocationCount();
  for (auto _ : bench) {
    if (!frame()) {
      bench.SkipWithError(error.c_str());
      return;
    }
    benchmark::ClobberMemory();
  }
  bench.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(vxaBenchAllocationCount() - before) /
                         static_cast<double>(bench.iterations()));
  bench.counters["allocs_in_the_model"] = benchmark::Counter(modelAllocations);
}
BENCHMARK(BM_BackgroundSampleSegmented)
    ->ArgName("mode")
    ->Arg(kBlur)
    ->Arg(kColour)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same replacement with OpenCV on one thread: the planes blended with
// a person mask (an ellipse under the face, made once, as the sample's
// mask is part of its own cost) over the backdrop.
void BM_BackgroundOpenCv(benchmark::State& bench) {
  cv::setNumThreads(1);
  std::vector<uint8_t> src = NoiseFrame(kBackgroundWidth, kBackgroundHeight);
  std::vector<uint8_t> dst(src.size());
  const cv::Mat srcY(kBackgroundHeight, kBackgroundWidth, CV_8UC1, src.data());
  const cv::Mat srcUv(kBackgroundHeight / 2, kBackgroundWidth / 2, CV_8UC2,
                      src.data() + ptrdiff_t{kBackgroundWidth} * kBackgroundHeight);
  cv::Mat dstY(kBackgroundHeight, kBackgroundWidth, CV_8UC1, dst.data());
  cv::Mat dstUv(kBackgroundHeight / 2, kBackgroundWidth / 2, CV_8UC2,
                dst.data() + ptrdiff_t{kBackgroundWidth} * kBackgroundHeight);

  cv::Mat mask(kBackgroundHeight, kBackgroundWidth, CV_8UC1, cv::Scalar(0));
  cv::ellipse(mask, cv::Point(640, 500), cv::Size(260, 420), 0, 0, 360, cv::Scalar(255), -1);
  cv::Mat personY, personUv, backdropY, backdropUv;
  mask.convertTo(personY, CV_32F, 1.0 / 255);
  cv::resize(personY, personUv, srcUv.size(), 0, 0, cv::INTER_AREA);
  backdropY = 1.0 - personY;
  backdropUv = 1.0 - personUv;

  const Mode mode = static_cast<Mode>(bench.range(0));
  cv::Mat fillY, fillUv;
  if (mode == kColour) {
    const geometry::Yuv colour = geometry::RgbToYuvBt601(0, 128, 255);
    fillY = cv::Mat(srcY.size(), CV_8UC1, cv::Scalar(colour.y));
    fillUv = cv::Mat(srcUv.size(), CV_8UC2, cv::Scalar(colour.u, colour.v));
  } else if (mode == kImage) {
    fillY = srcY.clone();
    cv::randu(fillY, 0, 255);
    fillUv = srcUv.clone();
    cv::randu(fillUv, 0, 255);
  }
  cv::Mat lowY, lowUv, blurredY, blurredUv;
  for (auto _ : bench) {
    if (mode == kBlur) {
      // Quarter size, a box blur, back to full size: the sample's blur.
      cv::resize(srcY, lowY, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
      cv::blur(lowY, lowY, cv::Size(5, 5));
      cv::resize(lowY, blurredY, srcY.size(), 0, 0, cv::INTER_LINEAR);
      cv::resize(srcUv, lowUv, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
      cv::blur(lowUv, lowUv, cv::Size(5, 5));
      cv::resize(lowUv, blurredUv, srcUv.size(), 0, 0, cv::INTER_LINEAR);
      cv::blendLinear(srcY, blurredY, personY, backdropY, dstY);
      cv::blendLinear(srcUv, blurredUv, personUv, backdropUv, dstUv);
    } else {
      cv::blendLinear(srcY, fillY, personY, backdropY, dstY);
      cv::blendLinear(srcUv, fillUv, personUv, backdropUv, dstUv);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BackgroundOpenCv)
    ->ArgName("mode")
    ->Arg(kBlur)
    ->Arg(kColour)
    ->Arg(kImage)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vxa::bench
