/*
 * Supplies the GStreamer tests with frames, settings and element harnesses, and with a direct view
 * into the sample engines. The engines are opened by the same path the library under test uses, so
 * the frame counts and crop read here come from the module the running element works with. Frames
 * made by MakeFrame or DecodeJpeg go through a Harness, and FacesOf and PixelBytes read what comes
 * out. Buffers follow GStreamer's reference counting: a push consumes the caller's reference, and
 * a pulled buffer has to be released by the caller.
 */
#include "tests/gstreamer/GstTestSupport.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/SettingsWriter.h"
#include "toolkit/system/HostLibrary.h"

namespace vxa::testing {
namespace {

// NV12 has a luma plane and a plane of interleaved chroma; the other format handled here, YUY2,
// packs everything into one.
int PlaneCount(GstVideoFormat format) { return format == GST_VIDEO_FORMAT_NV12 ? 2 : 1; }

// Bytes of pixels in each row of |plane| and the number of rows.
void PlaneExtent(GstVideoFormat format, int plane, int width, int height, int* rowBytes,
                 int* rows) {
  // Odd sizes round up to whole pixel pairs. For 5 x 5, YUY2 has rows of 12 bytes, while NV12 has
  // 5 rows of 5 luma bytes and 3 rows of 6 chroma bytes.
  if (format == GST_VIDEO_FORMAT_YUY2) {
    *rowBytes = (width + 1) / 2 * 4;
    *rows = height;
  } else {
    *rowBytes = plane == 0 ? width : (width + 1) / 2 * 2;
    *rows = plane == 0 ? height : (height + 1) / 2;
  }
}

}  // namespace

std::string LibraryFolder() { return VXA_GST_TEST_LIBRARY_DIR; }

namespace {

// The engine library as the library under test binds it: the same path gives
// the same module, kept loaded here.
tools::HostLibrary Opened(const char* engine) {
  tools::HostLibrary library;
  std::string ignored;  // A missing engine has no functions.
  library.Open(tools::LibraryPathIn(LibraryFolder(), engine), &ignored);
  return library;
}

// Both engines are opened on the first call, whichever is asked for, and stay open until the
// process ends. A name other than "Orvex" selects the background engine.
const tools::HostLibrary& EngineModule(const std::string& engine) {
  static const tools::HostLibrary framing = Opened("Orvex");
  static const tools::HostLibrary background = Opened("Brevane");
  return engine == "Orvex" ? framing : background;
}

// Function has to match the exported signature exactly, since looking a symbol up by name cannot
// check its type.
template <typename Function>
Function SampleFunction(const std::string& engine, const char* name) {
  return EngineModule(engine).Find<Function>(name);
}

}  // namespace

// Finds out at run time by looking for a function in each engine, whereas BuildHasSampleEngines
// reports what the build was configured with.
bool HasSampleEngines() {
  return SampleFunction<int32_t (*)()>("Orvex", "sampleOrvex_frameCount") != nullptr &&
         SampleFunction<int32_t (*)()>("Brevane", "sampleBrevane_frameCount") != nullptr;
}

bool BuildHasSampleEngines() { return VXA_GST_TEST_BUILD_HAS_SAMPLES != 0; }

// Builds the export's name from the engine's, such as sampleOrvex_frameCount. -1 means there is no
// such function, which keeps it apart from an engine that has seen 0 frames.
int32_t SampleFrameCount(const char* engine) {
  const std::string name = std::string("sample") + engine + "_frameCount";
  auto count = SampleFunction<int32_t (*)()>(engine, name.c_str());
  return count != nullptr ? count() : -1;
}

// The array needs room for four values. A missing function and a result other than 1 both give
// false.
bool SampleLastCrop(int32_t* leftTopRightBottom) {
  auto lastCrop = SampleFunction<int32_t (*)(int32_t*)>("Orvex", "sampleOrvex_lastCrop");
  return lastCrop != nullptr && lastCrop(leftTopRightBottom) == 1;
}

void WriteSolution(uint32_t bits) { WriteDwordValue(kSettingsKeyPath, kSolutionValue, bits); }

void WriteColor(uint32_t rgb) { WriteDwordValue(kBackgroundKeyPath, kColorValue, rgb); }

// Resets the solution bits alone; a colour set through WriteColor stays until it is written again.
void ClearSettings() { WriteSolution(kSolutionOff); }

std::vector<Face> FacesOf(GstBuffer* buffer) {
  std::vector<Face> faces;
  gpointer iterator = nullptr;
  while (GstMeta* meta = gst_buffer_iterate_meta_filtered(
             buffer, &iterator, GST_VIDEO_REGION_OF_INTEREST_META_API_TYPE)) {
    auto* roi = reinterpret_cast<GstVideoRegionOfInterestMeta*>(meta);
    if (roi->roi_type == g_quark_from_static_string("face")) {
      faces.push_back({roi->x, roi->y, roi->w, roi->h});
    }
  }
  return faces;
}

// The buffer has to be writable, so faces are added before it is shared or pushed.
void AddFaces(GstBuffer* buffer, const std::vector<Face>& faces) {
  for (const Face& face : faces) {
    gst_buffer_add_video_region_of_interest_meta(buffer, "face", face.x, face.y, face.width,
                                                 face.height);
  }
}

// Lays the planes out one after another and returns a buffer the caller owns. For NV12 at 640 x
// 480 with a padding of 16, the stride is 656, the chroma plane starts at 656 * 482 = 316192 and
// the size is 474944.
GstBuffer* MakeFrame(GstVideoFormat format, int width, int height, int padding, uint32_t variant) {
  gsize offsets[GST_VIDEO_MAX_PLANES] = {};
  gint strides[GST_VIDEO_MAX_PLANES] = {};
  gsize size = 0;
  for (int plane = 0; plane < PlaneCount(format); ++plane) {
    int rowBytes = 0;
    int rows = 0;
    PlaneExtent(format, plane, width, height, &rowBytes, &rows);
    strides[plane] = rowBytes + padding;
    offsets[plane] = size;
    // A gap of two rows after each plane when padded.
    size += static_cast<gsize>(strides[plane]) * (rows + (padding > 0 ? 2 : 0));
  }
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  // Gives padding and gaps a known value; the loops below then overwrite just the pixel bytes.
  for (gsize index = 0; index < size; ++index) map.data[index] = 0xEE;
  for (int plane = 0; plane < PlaneCount(format); ++plane) {
    int rowBytes = 0;
    int rows = 0;
    PlaneExtent(format, plane, width, height, &rowBytes, &rows);
    for (int row = 0; row < rows; ++row) {
      guint8* line = map.data + offsets[plane] + static_cast<gsize>(row) * strides[plane];
      for (int column = 0; column < rowBytes; ++column) {
        // Wraps at 256. Column 10 of row 2 in plane 1 with variant 1 gives 30 + 14 + 50 + 13 =
        // 107, so a shifted row, a swapped plane or a stale frame changes the bytes.
        line[column] = static_cast<guint8>(column * 3 + row * 7 + variant * 13 + plane * 50);
      }
    }
  }
  gst_buffer_unmap(buffer, &map);
  // Carries the real strides and offsets. Without it a reader would assume the format's default
  // layout and misread padded frames.
  gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, format, width, height,
                                 PlaneCount(format), offsets, strides);
  return buffer;
}

// Returns the pixels without padding, plane by plane, so that frames with different strides can be
// compared directly.
std::vector<uint8_t> PixelBytes(GstBuffer* buffer, GstVideoFormat format, int width, int height) {
  GstVideoInfo info;
  gst_video_info_set_format(&info, format, width, height);
  GstVideoFrame frame;
  // The map follows the buffer's video meta where there is one, which is why the strides below are
  // taken from the frame and not from info.
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
    throw std::runtime_error("cannot map an output frame");
  }
  std::vector<uint8_t> bytes;
  for (int plane = 0; plane < PlaneCount(format); ++plane) {
    int rowBytes = 0;
    int rows = 0;
    PlaneExtent(format, plane, width, height, &rowBytes, &rows);
    const auto* data = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
    for (int row = 0; row < rows; ++row) {
      bytes.insert(bytes.end(), data + static_cast<int64_t>(row) * stride,
                   data + static_cast<int64_t>(row) * stride + rowBytes);
    }
  }
  gst_video_frame_unmap(&frame);
  return bytes;
}

std::string CapsFor(GstVideoFormat format, int width, int height) {
  return std::string("video/x-raw,format=") + gst_video_format_to_string(format) +
         ",width=" + std::to_string(width) + ",height=" + std::to_string(height) +
         ",framerate=30/1";
}

Harness::Harness(const std::string& launchLine)
    : harness_(gst_harness_new_parse(launchLine.c_str())) {}

Harness::~Harness() { gst_harness_teardown(harness_); }

void Harness::SetCaps(GstVideoFormat format, int width, int height) {
  gst_harness_set_src_caps_str(harness_, CapsFor(format, width, height).c_str());
}

// Takes over input and hands the output to the caller, or null if none arrives before the harness
// gives up waiting.
GstBuffer* Harness::PushAndPull(GstBuffer* input) {
  return gst_harness_push_and_pull(harness_, input);
}

Picture DecodeJpeg(const std::string& path, GstVideoFormat format) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  Picture picture;
  // An unreadable or empty file yields a Picture without a buffer, which callers have to check;
  // otherwise they own the buffer.
  if (bytes.empty()) return picture;
  Harness decoder(std::string("jpegdec ! videoconvert ! capsfilter caps=video/x-raw,format=") +
                  gst_video_format_to_string(format));
  gst_harness_set_src_caps_str(decoder.get(), "image/jpeg");
  gst_harness_push(decoder.get(), gst_buffer_new_memdup(bytes.data(), bytes.size()));
  // Tells the decoder that no more data follows, so that it finishes the single picture instead of
  // waiting.
  gst_harness_push_event(decoder.get(), gst_event_new_eos());
  picture.buffer = gst_harness_pull(decoder.get());
  // Asked for after the pull, because the pad has its caps only once the decoder has negotiated
  // the picture's size.
  g_autoptr(GstCaps) caps = gst_pad_get_current_caps(decoder.get()->sinkpad);
  GstVideoInfo info;
  if (caps != nullptr && gst_video_info_from_caps(&info, caps)) {
    picture.width = GST_VIDEO_INFO_WIDTH(&info);
    picture.height = GST_VIDEO_INFO_HEIGHT(&info);
  }
  return picture;
}

// The quotes keep a folder with spaces in one piece when the launch line is parsed.
std::string SolutionElement() { return "vxasolution library-dir=\"" + LibraryFolder() + "\""; }

// Pushes fresh frames until done accepts a pair or the time is up. The clock is checked between
// pushes, so the last one may overrun, and with zero seconds no frame is made.
bool PushUntil(Harness& harness, const std::function<GstBuffer*()>& makeFrame,
               const std::function<bool(GstBuffer* input, GstBuffer* output)>& done,
               double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    g_autoptr(GstBuffer) input = makeFrame();
    // The push consumes one reference; the other keeps input alive for done and, as the buffer is
    // then shared, stops elements from writing to it in place.
    g_autoptr(GstBuffer) output = harness.PushAndPull(gst_buffer_ref(input));
    if (output != nullptr && done(input, output)) return true;
  }
  return false;
}

}  // namespace vxa::testing
