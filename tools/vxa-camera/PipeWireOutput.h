#ifndef VXA_TOOLS_VXA_CAMERA_PIPEWIREOUTPUT_H_
#define VXA_TOOLS_VXA_CAMERA_PIPEWIREOUTPUT_H_

// The camera node on PipeWire: a stream of its own that drives its graph and
// offers one raw format (the frames' own), fed frame by frame from the
// pipeline's streaming thread. Each frame is copied into a free PipeWire
// buffer and sent at once; with no buffer free (nobody reading, or a reader
// behind) the frame is dropped, so nothing waits on a consumer.
//
// GStreamer's pipewiresink is not used: in PipeWire 0.3.65 it crashes or
// stops sending when a consumer links while frames flow.

#include <gst/video/video.h>

#include <atomic>
#include <cstdint>
#include <string>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;
struct spa_hook;
struct spa_pod;

namespace vxa::camera {

class PipeWireOutput {
 public:
  PipeWireOutput() = default;
  ~PipeWireOutput();
  PipeWireOutput(const PipeWireOutput&) = delete;
  PipeWireOutput& operator=(const PipeWireOutput&) = delete;

  // Connects to PipeWire; the node appears with the first format. False
  // with a one-line reason.
  bool Start(const std::string& name, std::string* error);
  // The frames' format from now on (NV12 or YUY2). The node appears with
  // the first; a change is offered to the readers, who renegotiate.
  bool SetFormat(const GstVideoInfo& info, std::string* error);
  // |captureTime|: when the frame was captured, in nanoseconds of the
  // pipeline's clock (CLOCK_MONOTONIC for cameras and the test card), or -1;
  // readers find it in the buffer's header.
  void Send(const GstVideoFrame& frame, int64_t captureTime);
  // Takes the node off PipeWire.
  void Stop();

  // Set when PipeWire ended the stream (PipeWire stopped, the node was
  // refused); read from any thread.
  [[nodiscard]] bool Failed() const { return failed_.load(); }

  // PipeWire's stream events, on its loop's thread.
  static void OnStateChangedFor(void* self, int oldState, int state, const char* error);
  static void OnParamChangedFor(void* self, uint32_t id, const spa_pod* param);

 private:
  std::string name_;
  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_stream* stream_ = nullptr;
  spa_hook* listener_ = nullptr;
  bool connected_ = false;
  // Under the loop's lock.
  uint32_t frameSize_ = 0;
  uint32_t stride_ = 0;
  uint64_t sequence_ = 0;
  std::atomic<bool> failed_{false};
};

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_PIPEWIREOUTPUT_H_
