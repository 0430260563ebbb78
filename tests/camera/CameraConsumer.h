#ifndef VXA_TESTS_CAMERA_CAMERACONSUMER_H_
#define VXA_TESTS_CAMERA_CAMERACONSUMER_H_

// An application reading the camera: once PipeWire lists the node,
// pipewiresrc target-object=NAME into an appsink, in this process, converted
// to NV12 where the camera gives YUY2.
// Keeps the latest frames for the test to look at.

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ThreadSafety.h"

namespace vxa::testing {

struct ConsumedFrame {
  int width = 0;
  int height = 0;
  int rateNumerator = 0;
  int rateDenominator = 1;
  std::vector<uint8_t> nv12;  // Tightly packed: luma rows, then the UV rows.
  uint64_t serial = 0;        // 1 for the first frame this consumer received.
  uint64_t pts = 0;           // Its timestamp here; 0 when it came without one.

  [[nodiscard]] uint8_t Luma(int x, int y) const {
    return nv12[static_cast<size_t>(y) * width + x];
  }
  // The U and V of the 2x2 block holding (x, y).
  [[nodiscard]] uint8_t U(int x, int y) const { return Chroma(x, y)[0]; }
  [[nodiscard]] uint8_t V(int x, int y) const { return Chroma(x, y)[1]; }

 private:
  [[nodiscard]] const uint8_t* Chroma(int x, int y) const {
    return nv12.data() + static_cast<size_t>(width) * height + static_cast<size_t>(y / 2) * width +
           static_cast<int64_t>(x / 2) * 2;
  }
};

class CameraConsumer {
 public:
  explicit CameraConsumer(const std::string& node);
  ~CameraConsumer();
  CameraConsumer(const CameraConsumer&) = delete;
  CameraConsumer& operator=(const CameraConsumer&) = delete;

  // Waits for a frame after those seen so far for which |accept| holds and
  // gives it; false after |deadline|.
  bool NextFrame(ConsumedFrame* frame,
                 const std::function<bool(const ConsumedFrame&)>& accept = nullptr,
                 std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // The frames received so far.
  uint64_t Count() const;

 private:
  static GstFlowReturn OnSample(GstElement* sink, gpointer self);

  GstElement* pipeline_ = nullptr;
  // Guards the frames the appsink's thread hands over.
  mutable vxa::Mutex mutex_;
  std::condition_variable_any arrived_;
  // The latest few, oldest first.
  std::deque<ConsumedFrame> frames_ VXA_GUARDED_BY(mutex_);
  uint64_t received_ VXA_GUARDED_BY(mutex_) = 0;
  // Serial of the last frame NextFrame looked at.
  uint64_t taken_ VXA_GUARDED_BY(mutex_) = 0;
};

// Pixels of |frame| whose luma is the test card's skin tone: the face's size
// in the picture (nothing else on the card is that bright).
int SkinPixels(const ConsumedFrame& frame);

}  // namespace vxa::testing

#endif  // VXA_TESTS_CAMERA_CAMERACONSUMER_H_
