/*
 * Runs libobs inside the test process and moves pictures through it. StartObs has to succeed
 * before a FilteredSource is made, because it registers the source and check filter types by the
 * ids the constructor asks for. Output hands a picture to the source, libobs passes the frame
 * through the filter under test and then the check filter, and CheckFrame copies the result into
 * the FrameTap, where WaitForFrameAfter picks it up for the test. Log lines take a similar path
 * from KeepLogLine to WaitForLogLine.
 */
#include "tests/obs/ObsTestHost.h"

#include <X11/Xlib.h>
#include <obs-nix-platform.h>
#include <util/base.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tests/support/FailingAllocations.h"

namespace vxa::obs_test {
namespace {

// Rows of bytes per plane for a tightly packed picture.
struct PlaneRows {
  uint32_t rowBytes;
  uint32_t rows;
};

// Fills in the row size and row count of each plane and returns the number of planes, or 0 for a
// format it does not know. Halves round up, so an odd picture keeps chroma for its last column and
// row: 5 by 3 in NV12 gives 3 rows of 5 luma bytes and 2 rows of 6 interleaved chroma bytes.
int Planes(video_format format, uint32_t width, uint32_t height, PlaneRows* planes) {
  const uint32_t halfWidth = (width + 1) / 2;
  const uint32_t halfHeight = (height + 1) / 2;
  switch (format) {
    case VIDEO_FORMAT_NV12:
      planes[0] = {width, height};
      planes[1] = {halfWidth * 2, halfHeight};
      return 2;
    case VIDEO_FORMAT_I420:
      planes[0] = {width, height};
      planes[1] = planes[2] = {halfWidth, halfHeight};
      return 3;
    case VIDEO_FORMAT_YUY2:
      // Two pixels share four bytes, so a width of 5 needs 12 bytes a row.
      planes[0] = {halfWidth * 4, height};
      return 1;
    default:
      return 0;
  }
}

const char* SourceName(void*) { return "VXA test source"; }
void* CreateSource(obs_data_t*, obs_source_t* source) { return source; }
void DestroyNothing(void*) {}

const char* CheckName(void*) { return "VXA test check"; }
void* CreateCheck(obs_data_t* settings, obs_source_t*) {
  // The tap's address, passed as a number in the filter's settings.
  return reinterpret_cast<FrameTap*>(  // NOLINT(performance-no-int-to-ptr)
      static_cast<intptr_t>(obs_data_get_int(settings, "tap")));
}
obs_source_frame* CheckFrame(void* data, obs_source_frame* frame) {
  static_cast<FrameTap*>(data)->Take(*frame);
  return frame;
}

Display* display = nullptr;

// Every line libobs's blog takes, kept for the tests and printed on
// standard output (standard error belongs to the module under test).
struct LogLines {
  vxa::Mutex mutex;
  std::condition_variable_any added;
  std::vector<std::string> lines VXA_GUARDED_BY(mutex);
};
// Allocated once and never freed, so a line logged while static objects are being destroyed still
// finds its mutex and list.
LogLines& Log() {
  static auto* const log = new LogLines;
  return *log;
}

void KeepLogLine(int level, const char* format, va_list arguments, void*) {
  // Lines logged while a test starves the filter of memory are kept too.
  vxa::testing::AllocationsAllowed allowed;
  // Longer messages are cut to 4095 characters and the terminating null.
  char line[4096];
  vsnprintf(line, sizeof line, format, arguments);
  std::printf("obs[%d]: %s\n", level, line);
  {
    vxa::MutexLock lock(Log().mutex);
    Log().lines.emplace_back(line);
  }
  Log().added.notify_all();
}

}  // namespace

Picture Picture::Make(video_format format, uint32_t width, uint32_t height) {
  Picture picture;
  picture.format = format;
  picture.width = width;
  picture.height = height;
  PlaneRows rows[3] = {};
  picture.planeCount = Planes(format, width, height, rows);
  for (int plane = 0; plane < picture.planeCount; ++plane) {
    picture.strides[plane] = rows[plane].rowBytes;
    picture.planes[plane].assign(size_t{rows[plane].rowBytes} * rows[plane].rows, 0);
  }
  return picture;
}

bool Picture::operator==(const Picture& other) const {
  if (format != other.format || width != other.width || height != other.height) return false;
  for (int plane = 0; plane < planeCount; ++plane)
    if (planes[plane] != other.planes[plane]) return false;
  return true;
}

// Copies row by row because a libobs frame may pad its lines: linesize can be larger than
// rowBytes, and the padding must not end up in the picture that tests compare. The copy is made
// before the lock is taken, so a waiting test is held up only by the move.
void FrameTap::Take(const obs_source_frame& frame) {
  Picture picture = Picture::Make(frame.format, frame.width, frame.height);
  for (int plane = 0; plane < picture.planeCount; ++plane) {
    const uint32_t rowBytes = picture.strides[plane];
    const size_t rows = picture.planes[plane].size() / rowBytes;
    for (size_t row = 0; row < rows; ++row)
      std::memcpy(picture.planes[plane].data() + row * rowBytes,
                  frame.data[plane] + row * frame.linesize[plane], rowBytes);
  }
  {
    vxa::MutexLock lock(mutex_);
    last_ = std::move(picture);
    ++count_;
  }
  changed_.notify_all();
}

uint64_t FrameTap::count() {
  vxa::MutexLock lock(mutex_);
  return count_;
}

// Returns the newest frame, not necessarily the one right after |after|; on a timeout |picture| is
// left as it was. Read count() before pushing: with 7 read, the wait ends once the count reaches
// 8, even if that happened before this call.
bool FrameTap::WaitForFrameAfter(uint64_t after, Picture* picture,
                                 std::chrono::milliseconds deadline) {
  vxa::MutexLock lock(mutex_);
  if (!changed_.wait_for(lock, deadline, [&]() VXA_REQUIRES(mutex_) { return count_ > after; }))
    return false;
  *picture = last_;
  return true;
}

// Takes over the caller's reference to |source|, which the destructor releases, but only borrows
// |filterSettings|; settings created here are released here. When the caller passes settings,
// library_dir is not filled in for them.
FilteredSource::FilteredSource(obs_source_t* source, obs_data_t* filterSettings)
    : source_(source != nullptr ? source
                                : obs_source_create_private("vxa_test_source", "source", nullptr)),
      tap_(new FrameTap) {
  obs_data_t* settings = filterSettings != nullptr ? filterSettings : obs_data_create();
  if (filterSettings == nullptr)
    obs_data_set_string(settings, "library_dir", VXA_OBS_TEST_LIBRARY_DIR);
  filter_ = obs_source_create_private("vxasolution_effects", "effects", settings);
  if (filterSettings == nullptr) obs_data_release(settings);
  obs_data_t* checkSettings = obs_data_create();
  obs_data_set_int(checkSettings, "tap", static_cast<long long>(reinterpret_cast<intptr_t>(tap_)));
  check_ = obs_source_create_private("vxa_test_check", "check", checkSettings);
  obs_data_release(checkSettings);
  // Async filters run in the order they were added.
  obs_source_filter_add(source_, filter_);
  obs_source_filter_add(source_, check_);
  obs_set_output_source(0, source_);
}

// The output channel and the filter links go first, then this object's own references. The tap is
// deleted last because the check filter holds its bare address and writes to it for each frame.
FilteredSource::~FilteredSource() {
  obs_set_output_source(0, nullptr);
  obs_source_filter_remove(source_, check_);
  obs_source_filter_remove(source_, filter_);
  obs_source_release(check_);
  obs_source_release(filter_);
  obs_source_release(source_);
  delete tap_;
}

void FilteredSource::Output(const Picture& picture) {
  obs_source_frame frame = {};
  frame.width = picture.width;
  frame.height = picture.height;
  frame.format = picture.format;
  for (int plane = 0; plane < picture.planeCount; ++plane) {
    // libobs copies an async frame's planes and never writes to them.
    frame.data[plane] = const_cast<uint8_t*>(picture.planes[plane].data());  // NOLINT(*-const-cast)
    frame.linesize[plane] = picture.strides[plane];
  }
  // About a thirtieth of a second in nanoseconds, so timestamps rise with each frame: 33333333,
  // 66666666 and so on.
  timestamp_ += 33333333;
  frame.timestamp = timestamp_;
  video_format_get_parameters(VIDEO_CS_601, VIDEO_RANGE_PARTIAL, frame.color_matrix,
                              frame.color_range_min, frame.color_range_max);
  obs_source_output_video(source_, &frame);
}

bool StartObs(std::string* error) {
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    *error = "no X display (run under xvfb-run)";
    return false;
  }
  // Installed before obs_startup so that startup messages are kept as well.
  base_set_log_handler(KeepLogLine, nullptr);
  obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
  obs_set_nix_platform_display(display);
  if (!obs_startup("en-US", nullptr, nullptr)) {
    *error = "obs_startup failed";
    return false;
  }
  obs_add_data_path(VXA_OBS_TEST_LIBOBS_DATA "/");
  obs_audio_info audio = {};
  audio.samples_per_sec = 48000;
  audio.speakers = SPEAKERS_STEREO;
  obs_reset_audio(&audio);
  obs_video_info video = {};
  video.graphics_module = "libobs-opengl";
  video.fps_num = 60;
  video.fps_den = 1;
  video.base_width = video.output_width = 640;
  video.base_height = video.output_height = 480;
  video.output_format = VIDEO_FORMAT_NV12;
  video.colorspace = VIDEO_CS_601;
  video.range = VIDEO_RANGE_PARTIAL;
  video.scale_type = OBS_SCALE_BILINEAR;
  video.gpu_conversion = true;
  if (obs_reset_video(&video) != OBS_VIDEO_SUCCESS) {
    *error = "obs_reset_video failed";
    return false;
  }
  static obs_source_info source = {};
  source.id = "vxa_test_source";
  source.type = OBS_SOURCE_TYPE_INPUT;
  source.output_flags = OBS_SOURCE_ASYNC_VIDEO;
  source.get_name = SourceName;
  source.create = CreateSource;
  source.destroy = DestroyNothing;
  obs_register_source(&source);
  static obs_source_info check = {};
  check.id = "vxa_test_check";
  check.type = OBS_SOURCE_TYPE_FILTER;
  check.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_ASYNC;
  check.get_name = CheckName;
  check.create = CreateCheck;
  check.destroy = DestroyNothing;
  check.filter_video = CheckFrame;
  obs_register_source(&check);

  obs_module_t* module = nullptr;
  if (obs_open_module(&module, VXA_OBS_TEST_MODULE, VXA_OBS_TEST_MODULE_DATA) != MODULE_SUCCESS ||
      !obs_init_module(module)) {
    *error = "cannot open " VXA_OBS_TEST_MODULE;
    return false;
  }
  return true;
}

void StopObs() {
  obs_shutdown();
  // Closed only after obs_shutdown, since libobs was given this connection to work with.
  if (display != nullptr) XCloseDisplay(display);
  display = nullptr;
}

bool OpenSystemModule(const char* name) {
  const std::string path = std::string(VXA_OBS_TEST_SYSTEM_PLUGINS "/") + name + ".so";
  const std::string data = std::string(VXA_OBS_TEST_SYSTEM_PLUGIN_DATA "/") + name;
  obs_module_t* module = nullptr;
  return obs_open_module(&module, path.c_str(), data.c_str()) == MODULE_SUCCESS &&
         obs_init_module(module);
}

long ObsAllocations() { return bnum_allocs(); }

// Searches every line kept since the handler was installed, so a line logged before the call, even
// by an earlier test in the process, satisfies it at once.
bool WaitForLogLine(const std::string& part, std::chrono::milliseconds deadline) {
  vxa::MutexLock lock(Log().mutex);
  return Log().added.wait_for(lock, deadline, [&]() VXA_REQUIRES(Log().mutex) {
    for (const std::string& line : Log().lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  });
}

}  // namespace vxa::obs_test
