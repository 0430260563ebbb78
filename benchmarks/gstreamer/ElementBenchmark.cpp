// What the vxasolution element costs per frame on top of the library, what
// the library costs with the engines in the demo folder, and what
// vxafacedetect costs at its default settings.
//
//   GST_PLUGIN_PATH and GST_REGISTRY are set by the program itself.
#include <benchmark/benchmark.h>
#include <gst/check/gstharness.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "integrations/gstreamer/FilterState.h"
#include "settings/SettingsContract.h"
#include "toolkit/settings/SettingsWriter.h"
#include "toolkit/solution/SolutionLibrary.h"

namespace {

void WriteSolution(uint32_t bits) {
  vxa::tools::WriteDwordValue(vxa::kSettingsKeyPath, vxa::kSolutionValue, bits);
}

// An NV12 frame with three faces; |padding| bytes more per row, described by
// a video meta, as a pool with aligned rows gives.
GstBuffer* Frame(int width, int height, int padding = 0) {
  const auto stride = static_cast<gsize>(width) + static_cast<gsize>(padding);
  const gsize size = stride * height + stride * ((height + 1) / 2);
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
  gst_buffer_memset(buffer, 0, 0x80, size);
  if (padding > 0) {
    gsize offsets[GST_VIDEO_MAX_PLANES] = {0, stride * height};
    gint strides[GST_VIDEO_MAX_PLANES] = {gint(stride), gint(stride)};
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_NV12, width,
                                   height, 2, offsets, strides);
  }
  for (guint face = 0; face < 3; ++face) {
    gst_buffer_add_video_region_of_interest_meta(buffer, "face", 100 + 300 * face, 100, 160, 200);
  }
  return buffer;
}

std::string Caps(int width, int height) {
  return "video/x-raw,format=NV12,width=" + std::to_string(width) +
         ",height=" + std::to_string(height) + ",framerate=30/1";
}

// The element's own work, without GStreamer around it: the copy of the
// source into the destination and the face metas both ways.
void BM_ElementFrameWork(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  vxa::gst::FilterState filter;
  filter.layout = vxa::geometry::MakeLibraryLayout(kVxaFourccNv12, width, height, 0);
  g_autoptr(GstBuffer) input = Frame(width, height);
  std::vector<uint8_t> source(filter.layout.frameBytes);
  std::vector<uint8_t> destination(filter.layout.frameBytes);
  const GQuark face = g_quark_from_static_string("face");
  for (auto _ : state) {
    g_autoptr(GstBuffer) output = gst_buffer_new();
    vxa::gst::CollectFaces(filter, input, face);
    std::memcpy(destination.data(), source.data(), destination.size());
    benchmark::ClobberMemory();
    vxa::gst::AttachFaces(filter, input, output, face);
  }
}
BENCHMARK(BM_ElementFrameWork)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// One frame pushed through a harness around the element: with no engine on
// (solution 0), the element's cost in a pipeline, GStreamer's buffer handling
// included. Argument 3 pads the input rows, which makes the element pack the
// frame for the library and unpack the result.
void BM_ElementInHarness(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  WriteSolution(static_cast<uint32_t>(state.range(2)));
  GstHarness* harness = gst_harness_new_parse(
      ("vxasolution library-dir=\"" + std::string(VXA_GST_LIBRARY_DIR) + "\"").c_str());
  gst_harness_set_src_caps_str(harness, Caps(width, height).c_str());
  g_autoptr(GstBuffer) input = Frame(width, height, static_cast<int>(state.range(3)));
  for (auto _ : state) {
    gst_buffer_unref(gst_harness_push_and_pull(harness, gst_buffer_ref(input)));
  }
  gst_harness_teardown(harness);
  WriteSolution(vxa::kSolutionOff);
}
BENCHMARK(BM_ElementInHarness)
    ->ArgNames({"width", "height", "solution", "padding"})
    ->Args({1280, 720, 0, 0})
    ->Args({1920, 1080, 0, 0})
    ->Args({1920, 1080, 0, 64})
    ->Args({1280, 720, 2, 0})
    ->Args({1920, 1080, 2, 0})
    ->Args({1280, 720, 4, 0})
    ->Args({1920, 1080, 4, 0})
    ->Unit(benchmark::kMicrosecond);

// The library alone, as the element calls it, with the demo folder's engines.
void BM_LibraryProcess(benchmark::State& state) {
  const auto width = static_cast<uint32_t>(state.range(0));
  const auto height = static_cast<uint32_t>(state.range(1));
  WriteSolution(static_cast<uint32_t>(state.range(2)));
  vxa::tools::SolutionLibrary library;
  std::string error;
  if (!library.Open(VXA_GST_LIBRARY_DIR, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  vxa::tools::UniqueSolution solution = library.MakeSolution();
  if (!solution) {
    state.SkipWithError("createSolution returned null");
    return;
  }
  solution->SetFormat(width, height, width, kVxaFourccNv12);
  std::vector<uint8_t> source(width * height * 3 / 2, 0x80);
  std::vector<uint8_t> destination(source.size());
  FrameMetadata meta{};
  for (auto _ : state) {
    meta.faceCount = 1;
    meta.faces[0] = {1 << 30, 1 << 29, 3 << 29, 5 << 28, 0};
    solution->Process(source.data(), destination.data(), &meta);
  }
  solution->Stop();
  solution.reset();
  WriteSolution(vxa::kSolutionOff);
}
BENCHMARK(BM_LibraryProcess)
    ->ArgNames({"width", "height", "solution"})
    ->Args({1280, 720, 2})
    ->Args({1920, 1080, 2})
    ->Args({1280, 720, 4})
    ->Args({1920, 1080, 4})
    ->Unit(benchmark::kMicrosecond);

// The photo scaled to |width| x |height| NV12, or null without the photo.
GstBuffer* Photo(int width, int height) {
  std::ifstream file(VXA_GST_PHOTO, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  if (bytes.empty()) return nullptr;
  GstHarness* decoder = gst_harness_new_parse(
      ("jpegdec ! videoconvert ! videoscale ! capsfilter caps=video/x-raw,format=NV12,width=" +
       std::to_string(width) + ",height=" + std::to_string(height))
          .c_str());
  gst_harness_set_src_caps_str(decoder, "image/jpeg");
  gst_harness_push(decoder, gst_buffer_new_memdup(bytes.data(), bytes.size()));
  gst_harness_push_event(decoder, gst_event_new_eos());
  g_autoptr(GstBuffer) picture = gst_harness_pull(decoder);
  gst_harness_teardown(decoder);
  return picture;
}

// vxafacedetect per frame; argument 2 is its interval (5 is the default, 1
// detects on every frame).
void BM_FaceDetect(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  g_autoptr(GstBuffer) picture = Photo(width, height);
  if (picture == nullptr) {
    state.SkipWithError("no photo (package opencv-doc)");
    return;
  }
  GstHarness* harness =
      gst_harness_new_parse(("vxafacedetect interval=" + std::to_string(state.range(2))).c_str());
  if (harness == nullptr || harness->element == nullptr) {
    state.SkipWithError("no vxafacedetect in this build");
    return;
  }
  gst_harness_set_src_caps_str(harness, Caps(width, height).c_str());
  for (auto _ : state) {
    gst_buffer_unref(gst_harness_push_and_pull(harness, gst_buffer_ref(picture)));
  }
  gst_harness_teardown(harness);
}
BENCHMARK(BM_FaceDetect)
    ->ArgNames({"width", "height", "interval"})
    ->Args({1280, 720, 5})
    ->Args({1920, 1080, 5})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  g_setenv("GST_PLUGIN_PATH", VXA_GST_PLUGIN_DIR, FALSE);
  g_setenv("GST_REGISTRY", VXA_GST_REGISTRY, FALSE);
  gst_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
