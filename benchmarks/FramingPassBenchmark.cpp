// The framing pass on its own with an engine that only reports a crop, and
// its two mapping steps in the batch and single-face forms side by side.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include "VXASolution.h"
#include "benchmarks/BenchSolution.h"
#include "framing/FaceMapping.h"
#include "framing/FaceMappingBatch.h"
#include "framing/FramingPass.h"
#include "toolkit/solution/IdleEngines.h"

namespace vxa {
namespace {

using bench::MetadataWithFaces;
using bench::RestoreFaces;

constexpr PixelRect kCrop = tools::kIdleCrop;

// Runs |pass| on a 640x480 frame with bench.range(0) faces.
template <typename Pass>
void TimeFramingPass(benchmark::State& bench, Pass pass) {
  tools::IdleFramingEngine engine(kCrop);
  FrameFormat format;
  format.width = 640;
  format.height = 480;
  format.fourcc = kVxaFourccNv12;
  const FrameMetadata original = MetadataWithFaces(static_cast<uint32_t>(bench.range(0)));
  FrameMetadata meta = original;
  for (auto _ : bench) {
    // The pass rewrites the entries; start every frame from the same ones.
    RestoreFaces(original, &meta);
    benchmark::DoNotOptimize(pass(&engine, format, &meta));
    benchmark::ClobberMemory();
  }
}

void BM_FramingPass(benchmark::State& bench) {
  TimeFramingPass(bench, [](FramingEngine* engine, const FrameFormat& format, FrameMetadata* meta) {
    return RunFramingPass(engine, format, nullptr, nullptr, meta);
  });
}
BENCHMARK(BM_FramingPass)->Arg(0)->Arg(1)->Arg(10);

// The same pass built from the single-face functions, as it was before the
// batch mapping: the ratio to BM_FramingPass is the gain.
int32_t RunSingleFaceFramingPass(FramingEngine* engine, const FrameFormat& format,
                                 FrameMetadata* meta) {
  PixelRect faces[kVxaMaxFaces] = {};
  const uint32_t faceCount = meta->faceCount;
  const double width = format.width;
  const double height = format.height;
  for (uint32_t i = 0; i < faceCount; ++i) faces[i] = FaceToPixels(meta->faces[i], width, height);
  PixelRect crop = {};
  engine->Process(&crop, nullptr, nullptr, faceCount, faces);
  const CropScale scale = ScaleForCrop(crop, width, height);
  for (uint32_t i = 0; i < faceCount; ++i) {
    MapFaceIntoCrop(faces[i], crop, scale, width, height, &meta->faces[i]);
  }
  return 0;
}

void BM_FramingPassSingleFaceForm(benchmark::State& bench) {
  TimeFramingPass(bench, RunSingleFaceFramingPass);
}
BENCHMARK(BM_FramingPassSingleFaceForm)->Arg(0)->Arg(1)->Arg(10);

// What BM_FramingPass spends restoring the entries.
void BM_FramingPassRestoreOnly(benchmark::State& bench) {
  const FrameMetadata original = MetadataWithFaces(kVxaMaxFaces);
  FrameMetadata meta = original;
  for (auto _ : bench) {
    RestoreFaces(original, &meta);
    benchmark::DoNotOptimize(&meta);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FramingPassRestoreOnly);

// The forms by number, as benchmark arguments.
MappingForm FormOf(benchmark::State& bench) {
  const auto form = static_cast<MappingForm>(bench.range(0));
  if (!MappingFormRuns(form)) bench.SkipWithError("this processor does not run the form");
  return form;
}

void BM_FacesToPixelsBatch(benchmark::State& bench) {
  const MappingForm form = FormOf(bench);
  const FrameMetadata meta = MetadataWithFaces(kVxaMaxFaces);
  PixelRect pixels[kVxaMaxFaces];
  for (auto _ : bench) {
    FacesToPixelsIn(form, meta.faces, kVxaMaxFaces, 640, 480, pixels);
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FacesToPixelsBatch)->ArgName("form")->DenseRange(0, 2);

void BM_FacesToPixelsSingle(benchmark::State& bench) {
  const FrameMetadata meta = MetadataWithFaces(kVxaMaxFaces);
  PixelRect pixels[kVxaMaxFaces];
  for (auto _ : bench) {
    for (uint32_t i = 0; i < kVxaMaxFaces; ++i) pixels[i] = FaceToPixels(meta.faces[i], 640, 480);
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FacesToPixelsSingle);

void BM_MapFacesIntoCropBatch(benchmark::State& bench) {
  const MappingForm form = FormOf(bench);
  FrameMetadata meta = MetadataWithFaces(kVxaMaxFaces);
  PixelRect pixels[kVxaMaxFaces];
  FacesToPixels(meta.faces, kVxaMaxFaces, 640, 480, pixels);
  for (auto _ : bench) {
    MapFacesIntoCropIn(form, pixels, kVxaMaxFaces, kCrop, 640, 480, meta.faces);
    benchmark::DoNotOptimize(&meta);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapFacesIntoCropBatch)->ArgName("form")->DenseRange(0, 2);

void BM_MapFacesIntoCropSingle(benchmark::State& bench) {
  FrameMetadata meta = MetadataWithFaces(kVxaMaxFaces);
  PixelRect pixels[kVxaMaxFaces];
  FacesToPixels(meta.faces, kVxaMaxFaces, 640, 480, pixels);
  for (auto _ : bench) {
    const CropScale scale = ScaleForCrop(kCrop, 640, 480);
    for (uint32_t i = 0; i < kVxaMaxFaces; ++i) {
      MapFaceIntoCrop(pixels[i], kCrop, scale, 640, 480, &meta.faces[i]);
    }
    benchmark::DoNotOptimize(&meta);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapFacesIntoCropSingle);

// The floor of the way back: the 20 two-lane divisions ten faces need, with
// nothing else, independent of each other as in the mapping.
void BM_TwentyDivisionsFloor(benchmark::State& bench) {
  __m128d numerators[2 * kVxaMaxFaces];
  for (uint32_t i = 0; i < 2 * kVxaMaxFaces; ++i) numerators[i] = _mm_set1_pd(1000.0 + i);
  __m128d divisor = _mm_setr_pd(640.0, 480.0);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(divisor);
    __m128d quotients[2 * kVxaMaxFaces];
    for (uint32_t i = 0; i < 2 * kVxaMaxFaces; ++i) {
      quotients[i] = _mm_div_pd(numerators[i], divisor);
    }
    benchmark::DoNotOptimize(quotients);
  }
}
BENCHMARK(BM_TwentyDivisionsFloor);

#if defined(__GNUC__) && !defined(_MSC_VER)
// The same twenty two-lane divisions as ten four-lane ones, where AVX runs.
__attribute__((target("avx"))) void TenWideDivisions(benchmark::State& bench) {
  __m256d numerators[kVxaMaxFaces];
  for (uint32_t i = 0; i < kVxaMaxFaces; ++i) numerators[i] = _mm256_set1_pd(1000.0 + i);
  __m256d divisor = _mm256_setr_pd(640.0, 480.0, 640.0, 480.0);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(divisor);
    __m256d quotients[kVxaMaxFaces];
    for (uint32_t i = 0; i < kVxaMaxFaces; ++i) {
      quotients[i] = _mm256_div_pd(numerators[i], divisor);
    }
    benchmark::DoNotOptimize(quotients);
  }
}

void BM_TenWideDivisionsFloor(benchmark::State& bench) {
  if (!MappingFormRuns(MappingForm::kAvx)) {
    bench.SkipWithError("this processor does not run AVX");
    return;
  }
  TenWideDivisions(bench);
}
BENCHMARK(BM_TenWideDivisionsFloor);
#endif

// One dependent integer add per cycle: turns the times above into cycles.
void BM_ThousandDependentAdds(benchmark::State& bench) {
  uint64_t value = 1;
  for (auto _ : bench) {
    for (int i = 0; i < 1000; ++i) {
      value += static_cast<uint64_t>(i);
      benchmark::DoNotOptimize(value);
    }
  }
}
BENCHMARK(BM_ThousandDependentAdds);

}  // namespace
}  // namespace vxa
