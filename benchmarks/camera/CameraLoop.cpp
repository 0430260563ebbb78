// camera_loop: vxa-camera as an application sees it, at 720p30 with the test
// card. Run inside a PipeWire session of its own (run-camera-loop.sh):
//
//   camera_loop VXA_CAMERA SECONDS
//
// Prints how long the camera takes to start and to stop; the latency from
// each frame's capture time (the time code the test card stamps) to its
// arrival at a consumer, beside the same for a bare PipeWire hop (the test
// card straight into pipewiresink); the service's CPU time per frame with
// nothing on, framing and background blur; and how long a settings change
// takes to show in the consumer's frames.
#include <fcntl.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ThreadSafety.h"
#include "settings/SettingsContract.h"
#include "toolkit/geometry/Bt601.h"
#include "toolkit/settings/SettingsWriter.h"
#include "tools/vxa-camera/PipeWireOutput.h"
#include "tools/vxa-camera/PipeWireSink.h"
#include "tools/vxa-camera/TestSource.h"
#include "tools/vxa-camera/Timecode.h"

extern char** environ;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr char kCameraName[] = "VXASolution camera";
constexpr char kDirectName[] = "camera-loop-direct";
// A pixel of the wall beside the figure, where the colour mode shows.
constexpr int kWallX = 40;
constexpr int kWallY = 360;

uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

double Milliseconds(uint64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e6; }

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

template <typename T>
T Percentile(std::vector<T> values, double share) {
  if (values.empty()) return T{};
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(std::lround(
                                                share * static_cast<double>(values.size() - 1))))];
}

// Reads a camera as an application does and notes, per frame, when it came
// and what its time code and wall pixel say.
class Consumer {
 public:
  explicit Consumer(const std::string& node)
      : pipeline_(gst_parse_launch(
            "pipewiresrc name=camera ! video/x-raw,format=NV12 ! appsink name=sink sync=false "
            "emit-signals=true max-buffers=2 drop=true",
            nullptr)) {
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline_), "camera");
    g_object_set(source, "target-object", node.c_str(), nullptr);
    gst_object_unref(source);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
    g_signal_connect(sink, "new-sample", G_CALLBACK(OnSample), this);
    gst_object_unref(sink);
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  }
  ~Consumer() {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
  }
  Consumer(const Consumer&) = delete;
  Consumer& operator=(const Consumer&) = delete;

  struct Arrival {
    uint64_t at;
    uint64_t timecode;
    uint8_t wallLuma;
  };

  // Starts a fresh record.
  void Clear() {
    vxa::MutexLock lock(mutex_);
    arrivals_.clear();
  }
  std::vector<Arrival> Arrivals() const {
    vxa::MutexLock lock(mutex_);
    return arrivals_;
  }
  uint64_t Count() const { return count_.load(); }
  // The arrival time of the first frame from now on whose wall pixel has a
  // luma within 6 of |luma|, or 0 after |seconds|.
  uint64_t WaitForWall(int luma, double seconds) {
    vxa::MutexLock lock(mutex_);
    const size_t from = arrivals_.size();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (size_t next = from;;) {
      for (; next < arrivals_.size(); ++next) {
        if (std::abs(arrivals_[next].wallLuma - luma) <= 6) return arrivals_[next].at;
      }
      if (arrived_.wait_until(lock, end) == std::cv_status::timeout) return 0;
    }
  }

 private:
  static GstFlowReturn OnSample(GstElement* sink, gpointer self) {
    auto* consumer = static_cast<Consumer*>(self);
    const uint64_t at = MonotonicNanoseconds();
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (sample == nullptr) return GST_FLOW_OK;
    GstVideoInfo info;
    GstVideoFrame frame;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
      const auto* luma = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
      const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
      const Arrival arrival{at,
                            vxa::camera::ReadTimecode(luma, stride, GST_VIDEO_INFO_WIDTH(&info),
                                                      GST_VIDEO_INFO_HEIGHT(&info)),
                            luma[static_cast<size_t>(kWallY) * stride + kWallX]};
      gst_video_frame_unmap(&frame);
      {
        vxa::MutexLock lock(consumer->mutex_);
        consumer->arrivals_.push_back(arrival);
      }
      consumer->count_++;
      consumer->arrived_.notify_all();
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
  }

  GstElement* pipeline_ = nullptr;
  // Guards the record the appsink's thread adds to.
  mutable vxa::Mutex mutex_;
  std::condition_variable_any arrived_;
  std::vector<Arrival> arrivals_ VXA_GUARDED_BY(mutex_);
  std::atomic<uint64_t> count_{0};
};

struct Latency {
  double median, p95, max;
  size_t frames;
};

// Capture to arrival, over the frames that carry a time code (none is
// readable once framing or a background effect changes the picture).
Latency LatencyOf(const std::vector<Consumer::Arrival>& arrivals) {
  std::vector<double> delays;
  const uint64_t now = MonotonicNanoseconds();
  for (const Consumer::Arrival& arrival : arrivals) {
    if (arrival.timecode == 0 || arrival.timecode > arrival.at ||
        now - arrival.timecode > uint64_t{60000000000}) {
      continue;
    }
    delays.push_back(Milliseconds(arrival.at - arrival.timecode));
  }
  return {Percentile(delays, 0.5), Percentile(delays, 0.95), Percentile(delays, 1.0),
          delays.size()};
}

void PrintLatency(const char* what, const Latency& latency) {
  std::printf("%-44s median %6.2f ms  p95 %6.2f ms  max %6.2f ms  (%zu frames)\n", what,
              latency.median, latency.p95, latency.max, latency.frames);
}

// The camera program, its stderr in a file.
class CameraProcess {
 public:
  explicit CameraProcess(const std::vector<std::string>& arguments) {
    char errors[] = "/tmp/camera-loop-stderr.XXXXXX";
    const int fd = mkstemp(errors);
    errorFile_ = errors;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    std::vector<char*> argv;
    argv.reserve(arguments.size());
    for (const std::string& argument : arguments) {
      // posix_spawn takes argv as char*, and does not write to it.
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
  }
  ~CameraProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(errorFile_.c_str());
  }
  CameraProcess(const CameraProcess&) = delete;
  CameraProcess& operator=(const CameraProcess&) = delete;

  [[nodiscard]] bool Says(const std::string& text) const {
    std::ifstream file(errorFile_);
    std::stringstream all;
    all << file.rdbuf();
    return all.str().find(text) != std::string::npos;
  }
  // utime + stime, in clock ticks.
  [[nodiscard]] long CpuTicks() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
      if (index == 14 || index == 15) ticks += std::stol(field);
    }
    return ticks;
  }
  // SIGTERM, and the time until it has ended (-1 if it does not in 10 s).
  double Stop() {
    const uint64_t start = MonotonicNanoseconds();
    kill(pid_, SIGTERM);
    while (MonotonicNanoseconds() - start < 10000000000ull) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return Milliseconds(MonotonicNanoseconds() - start);
      }
      Sleep(0.001);
    }
    return -1;
  }
  [[nodiscard]] bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  std::string errorFile_;
};

std::string SelfPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return {path, length > 0 ? static_cast<size_t>(length) : 0};
}

bool WaitFor(const std::function<bool()>& condition, double seconds) {
  const uint64_t end = MonotonicNanoseconds() + static_cast<uint64_t>(seconds * 1e9);
  while (!condition()) {
    if (MonotonicNanoseconds() > end) return false;
    Sleep(0.002);
  }
  return true;
}

void WriteSolution(uint32_t bits) {
  vxa::tools::WriteDwordValue(vxa::kSettingsKeyPath, vxa::kSolutionValue, bits);
}

int LumaOf(uint32_t rgb) {
  return vxa::geometry::RgbToYuvBt601(static_cast<int32_t>((rgb >> 16) & 0xFF),
                                      static_cast<int32_t>((rgb >> 8) & 0xFF),
                                      static_cast<int32_t>(rgb & 0xFF))
      .y;
}

// The test card straight into a PipeWire camera node, until SIGTERM: the
// provider of the bare hop, run as a process of its own (a pipewiresink and
// a pipewiresrc in one process break each other's streams).
int Provide() {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstClock* clock = gst_system_clock_obtain();
  gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
  gst_object_unref(clock);
  GstElement* source = vxa::camera::MakeTestSource(kWidth, kHeight, kFps);
  // The camera's own PipeWire output, under another name.
  vxa::camera::PipeWireOutput output;
  std::string error;
  if (!output.Start(kDirectName, &error)) {
    std::fprintf(stderr, "camera_loop: %s\n", error.c_str());
    return 1;
  }
  GstElement* sink = vxa::camera::MakePipeWireSink(&output, true);
  gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
  gst_element_link(source, sink);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  int received = 0;
  sigwait(&stop, &received);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  output.Stop();
  return 0;
}

Latency DirectHop(const std::string& self, double seconds) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // The provider waits for it with sigwait.
  CameraProcess provider({self, "--provide"});
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  Sleep(1.0);  // Its node settles, as the camera's has by its first frame.
  Latency latency{};
  {
    Consumer consumer(kDirectName);
    WaitFor([&] { return consumer.Count() > 0; }, 20);
    Sleep(1.0);
    consumer.Clear();
    Sleep(seconds);
    latency = LatencyOf(consumer.Arrivals());
  }
  provider.Stop();
  return latency;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc == 2 && std::string(argv[1]) == "--provide") {
    gst_init(nullptr, nullptr);
    return Provide();
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: camera_loop VXA_CAMERA SECONDS\n");
    return 2;
  }
  const std::string program = argv[1];
  const double seconds = std::atof(argv[2]);
  gst_init(nullptr, nullptr);
  WriteSolution(vxa::kSolutionOff);

  std::printf("vxa-camera, test card %dx%d at %d fps, %.0f s per figure\n", kWidth, kHeight, kFps,
              seconds);
  const uint64_t spawned = MonotonicNanoseconds();
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  CameraProcess camera({program, "--input", "test", "--size", size, "--fps", std::to_string(kFps)});
  if (!camera.Started() || !WaitFor([&] { return camera.Says(" is on, from "); }, 20)) {
    std::fprintf(stderr, "camera_loop: the camera did not start\n");
    return 1;
  }
  std::printf("%-44s %6.1f ms\n", "start to first frame at the sink",
              Milliseconds(MonotonicNanoseconds() - spawned));

  {
    Consumer consumer(kCameraName);
    if (!WaitFor([&] { return consumer.Count() > 0; }, 20)) {
      std::fprintf(stderr, "camera_loop: no frame reached the consumer\n");
      return 1;
    }
    struct Setting {
      const char* name;
      uint32_t bits;
    };
    for (const Setting& setting :
         {Setting{"nothing on", vxa::kSolutionOff}, Setting{"framing", vxa::kSolutionFraming},
          Setting{"background blur", vxa::kSolutionEffect}}) {
      WriteSolution(setting.bits);
      Sleep(1.5);  // The watcher applies it; the engines start.
      consumer.Clear();
      const long ticks = camera.CpuTicks();
      const uint64_t frames = consumer.Count();
      Sleep(seconds);
      const double cpu = static_cast<double>(camera.CpuTicks() - ticks) * 1000.0 /
                         static_cast<double>(sysconf(_SC_CLK_TCK));
      const uint64_t delivered = consumer.Count() - frames;
      std::printf("%-44s %6.2f ms CPU per frame  (%.1f frames/s delivered)\n",
                  (std::string("service CPU, ") + setting.name).c_str(),
                  delivered > 0 ? cpu / static_cast<double>(delivered) : 0.0,
                  static_cast<double>(delivered) / seconds);
      if (setting.bits == vxa::kSolutionOff) {
        PrintLatency("capture -> consumer, through vxa-camera", LatencyOf(consumer.Arrivals()));
      }
    }

    // A settings change made while the consumer reads, until its frames
    // show it.
    const uint32_t colours[] = {0x20A040, 0xC02030};
    vxa::tools::WriteDwordValue(vxa::kBackgroundKeyPath, vxa::kColorValue, colours[0]);
    WriteSolution(vxa::kSolutionColor);
    consumer.WaitForWall(LumaOf(colours[0]), 10);
    std::vector<double> delays;
    for (int change = 1; change <= 10; ++change) {
      const uint32_t colour = colours[change % 2];
      const uint64_t written = MonotonicNanoseconds();
      vxa::tools::WriteDwordValue(vxa::kBackgroundKeyPath, vxa::kColorValue, colour);
      const uint64_t shown = consumer.WaitForWall(LumaOf(colour), 10);
      if (shown != 0) delays.push_back(Milliseconds(shown - written));
      Sleep(0.3);
    }
    std::printf("%-44s median %6.1f ms  max %6.1f ms  (%zu of 10 changes seen)\n",
                "settings change -> consumer's frames", Percentile(delays, 0.5),
                Percentile(delays, 1.0), delays.size());
    WriteSolution(vxa::kSolutionOff);
  }
  std::printf("%-44s %6.1f ms\n", "SIGTERM to exit", camera.Stop());
  PrintLatency("capture -> consumer, bare PipeWire hop", DirectHop(SelfPath(), seconds));
  return 0;
}
