#ifndef VXA_TESTS_OBS_OBSTESTHOST_H_
#define VXA_TESTS_OBS_OBSTESTHOST_H_

// libobs started headless for the filter's tests: OpenGL on X11 EGL (under
// xvfb-run), the filter's module opened alone, a source of the tests' own
// that outputs frames it is given, and a check filter after the filter under
// test that copies every frame it sees.

#include <obs.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ThreadSafety.h"

namespace vxa::obs_test {

// A frame in tightly packed planes, as the tests make and read them.
struct Picture {
  video_format format = VIDEO_FORMAT_NONE;
  uint32_t width = 0;
  uint32_t height = 0;
  std::array<std::vector<uint8_t>, 3> planes;
  uint32_t strides[3] = {};
  int planeCount = 0;

  static Picture Make(video_format format, uint32_t width, uint32_t height);
  bool operator==(const Picture& other) const;
};

// Picture of the check filter's last frame and how many it has seen.
class FrameTap {
 public:
  void Take(const obs_source_frame& frame);
  uint64_t count();
  // Waits until a frame after |after| has come and returns it.
  bool WaitForFrameAfter(uint64_t after, Picture* picture,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10));

 private:
  // Guards the last frame, which the video thread replaces.
  vxa::Mutex mutex_;
  std::condition_variable_any changed_;
  Picture last_ VXA_GUARDED_BY(mutex_);
  uint64_t count_ VXA_GUARDED_BY(mutex_) = 0;
};

// One source with the filter under test and the check filter on it, shown
// on output channel 0 so that libobs renders it.
class FilteredSource {
 public:
  // |source| may come from elsewhere (OBS's media source); null makes one of
  // the tests' own.
  explicit FilteredSource(obs_source_t* source = nullptr, obs_data_t* filterSettings = nullptr);
  ~FilteredSource();
  FilteredSource(const FilteredSource&) = delete;
  FilteredSource& operator=(const FilteredSource&) = delete;

  // Hands |picture| to the source as its next frame.
  void Output(const Picture& picture);
  FrameTap& tap() { return *tap_; }
  obs_source_t* filter() { return filter_; }

 private:
  obs_source_t* source_ = nullptr;
  obs_source_t* filter_ = nullptr;
  obs_source_t* check_ = nullptr;
  FrameTap* tap_ = nullptr;
  uint64_t timestamp_ = 0;
};

// Starts libobs once for the process and opens the filter's module; false
// with the reason when it cannot.
bool StartObs(std::string* error);
void StopObs();
// Opens one of the system's OBS modules (for OBS's own sources); false when
// it is not installed.
bool OpenSystemModule(const char* name);
// Allocations libobs counts as not freed.
long ObsAllocations();

// OBS's log as its log file would hold it: true once a line holding |part|
// has been logged since the process started.
bool WaitForLogLine(const std::string& part,
                    std::chrono::milliseconds deadline = std::chrono::seconds(10));

}  // namespace vxa::obs_test

#endif  // VXA_TESTS_OBS_OBSTESTHOST_H_
