/*
 * Publishes video frames as a PipeWire camera node. Start opens the connection and makes an
 * unconnected stream, SetFormat connects it or offers a new format, Send copies frames into its
 * buffers, and Stop takes everything down. PipeWire's events run on the thread loop's own thread,
 * so calls from other threads hold the loop's lock while they touch the stream. The frame size and
 * stride worked out in SetFormat serve both the buffer negotiation in OnParamChangedFor and the
 * copying in Send.
 */
#include "tools/vxa-camera/PipeWireOutput.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/raw.h>

#include <cstdio>
#include <cstring>

#include "tools/vxa-camera/PipeWireNodes.h"
#include "tools/vxa-camera/PipeWireParams.h"

namespace vxa::camera {

namespace {

// Room on the stack for the parameters of one call; OnParamChangedFor puts two into the same
// array.
constexpr size_t kParamBytes = 1024;

uint32_t SpaFormat(GstVideoFormat format) {
  switch (format) {
    case GST_VIDEO_FORMAT_NV12:
      return SPA_VIDEO_FORMAT_NV12;
    case GST_VIDEO_FORMAT_YUY2:
      return SPA_VIDEO_FORMAT_YUY2;
    default:
      return SPA_VIDEO_FORMAT_UNKNOWN;
  }
}

// The stream keeps the pointer to this table rather than a copy, so the table is static and
// outlives every stream. The lambdas capture nothing and so convert to C callbacks; the object
// comes back through self.
const pw_stream_events* StreamEvents() {
  static const pw_stream_events events = [] {
    pw_stream_events value{};
    value.version = PW_VERSION_STREAM_EVENTS;
    value.state_changed = [](void* self, pw_stream_state oldState, pw_stream_state state,
                             const char* error) {
      PipeWireOutput::OnStateChangedFor(self, oldState, state, error);
    };
    value.param_changed = [](void* self, uint32_t id, const spa_pod* param) {
      PipeWireOutput::OnParamChangedFor(self, id, param);
    };
    return value;
  }();
  return &events;
}

}  // namespace

PipeWireOutput::~PipeWireOutput() { Stop(); }

// On failure, what was already made stays in the members, and Stop or the destructor releases it.
bool PipeWireOutput::Start(const std::string& name, std::string* error) {
  pw_init(nullptr, nullptr);
  name_ = name;
  loop_ = pw_thread_loop_new("vxa-camera-pipewire", nullptr);
  context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
  if (context_ == nullptr || pw_thread_loop_start(loop_) != 0) {
    *error = "cannot start a PipeWire client";
    return false;
  }
  // The loop's thread is already running, so connecting and making the stream need its lock from
  // here on.
  pw_thread_loop_lock(loop_);
  core_ = pw_context_connect(context_, nullptr, 0);
  if (core_ == nullptr) {
    pw_thread_loop_unlock(loop_);
    *error = "PipeWire is not running for this user (cannot connect to " + PipeWireSocket() + ")";
    return false;
  }
  // What the desktop's camera portal and applications go by.
  pw_properties* properties = pw_properties_new(
      PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "Camera",
      PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_NODE_NAME, name.c_str(), PW_KEY_NODE_DESCRIPTION,
      name.c_str(), PW_KEY_NODE_NICK, name.c_str(), nullptr);
  stream_ = pw_stream_new(core_, "vxa-camera", properties);
  listener_ = new spa_hook{};
  pw_stream_add_listener(stream_, listener_, StreamEvents(), this);
  pw_thread_loop_unlock(loop_);
  return true;
}

bool PipeWireOutput::SetFormat(const GstVideoInfo& info, std::string* error) {
  const uint32_t format = SpaFormat(GST_VIDEO_INFO_FORMAT(&info));
  if (format == SPA_VIDEO_FORMAT_UNKNOWN || stream_ == nullptr) {
    *error = "the PipeWire camera takes NV12 or YUY2 only";
    return false;
  }
  uint8_t bytes[kParamBytes];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
  const int rateNumerator = GST_VIDEO_INFO_FPS_N(&info);
  // A denominator of zero or less becomes 1, so the offered fraction never divides by zero.
  const int rateDenominator = GST_VIDEO_INFO_FPS_D(&info) > 0 ? GST_VIDEO_INFO_FPS_D(&info) : 1;
  const spa_pod* params[] = {VxaVideoFormatParam(
      &builder, format, static_cast<uint32_t>(GST_VIDEO_INFO_WIDTH(&info)),
      static_cast<uint32_t>(GST_VIDEO_INFO_HEIGHT(&info)), static_cast<uint32_t>(rateNumerator),
      static_cast<uint32_t>(rateDenominator))};
  pw_thread_loop_lock(loop_);
  // Frames are sent packed: planes one after another, rows as wide as the
  // picture (YUY2: two bytes a pixel).
  const int width = GST_VIDEO_INFO_WIDTH(&info);
  // For 1280x720, NV12 gives a stride of 1280 and 1280 * 720 * 3 / 2 = 1382400 bytes; YUY2 gives
  // 2560 and 1843200. Both are set under the same lock as the offer below, so OnParamChangedFor,
  // on the loop's thread, sizes its buffers for the new format.
  stride_ = static_cast<uint32_t>(format == SPA_VIDEO_FORMAT_YUY2 ? width * 2 : width);
  frameSize_ = static_cast<uint32_t>(format == SPA_VIDEO_FORMAT_YUY2
                                         ? stride_ * GST_VIDEO_INFO_HEIGHT(&info)
                                         : stride_ * GST_VIDEO_INFO_HEIGHT(&info) * 3 / 2);
  int result = 0;
  if (!connected_) {
    // As the driver, the stream starts graph cycles itself, which Send does for each frame it
    // queues. Mapped buffers give Send a plain pointer to copy to.
    result = pw_stream_connect(
        stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params,
        1);
    connected_ = result >= 0;
  } else {
    result = pw_stream_update_params(stream_, params, 1);
  }
  pw_thread_loop_unlock(loop_);
  if (result < 0) {
    *error = std::string("PipeWire refused the camera's format: ") + std::strerror(-result);
    return false;
  }
  return true;
}

void PipeWireOutput::Send(const GstVideoFrame& frame, int64_t captureTime) {
  if (stream_ == nullptr) return;
  pw_thread_loop_lock(loop_);
  // Without a streaming reader or a free buffer there is nothing to fill, and the frame is dropped
  // without waiting.
  pw_buffer* buffer = pw_stream_get_state(stream_, nullptr) == PW_STREAM_STATE_STREAMING
                          ? pw_stream_dequeue_buffer(stream_)
                          : nullptr;
  if (buffer == nullptr) {
    pw_thread_loop_unlock(loop_);
    return;
  }
  spa_data& data = buffer->buffer->datas[0];
  auto* to = static_cast<uint8_t*>(data.data);
  if (to != nullptr && data.maxsize >= frameSize_) {
    const int planes = GST_VIDEO_FRAME_N_PLANES(&frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
    size_t offset = 0;
    for (int plane = 0; plane < planes; ++plane) {
      const auto* from = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
      const int fromStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
      const int rows = plane == 0 ? height : (height + 1) / 2;
      for (int row = 0; row < rows; ++row) {
        // The source rows may be padded, so they are read at their own stride and written without
        // gaps. NV12's second plane interleaves U and V, which makes its rows as many bytes wide
        // as the first plane's: at 1280x720, 720 + 360 rows of 1280 bytes.
        std::memcpy(to + offset, from + static_cast<size_t>(row) * fromStride, stride_);
        offset += stride_;
      }
    }
    data.chunk->offset = 0;
    data.chunk->size = frameSize_;
    data.chunk->stride = static_cast<int32_t>(stride_);
  } else {
    // A buffer that is not mapped or is too small for a frame is still queued, marked empty,
    // because a dequeued buffer has to go back to the stream.
    data.chunk->size = 0;
  }
  auto* header = static_cast<spa_meta_header*>(
      spa_buffer_find_meta_data(buffer->buffer, SPA_META_Header, sizeof(spa_meta_header)));
  if (header != nullptr) {
    header->flags = 0;
    header->pts = captureTime;
    header->dts_offset = 0;
    // Counts only buffers that are queued with a header, so a dropped frame leaves no gap in the
    // numbers.
    header->seq = sequence_++;
  }
  pw_stream_queue_buffer(stream_, buffer);
  // Queueing alone does not run the graph when this stream drives it; the trigger starts the cycle
  // that hands the buffer on.
  pw_stream_trigger_process(stream_);
  pw_thread_loop_unlock(loop_);
}

// Does nothing when there is no loop, so the destructor may follow an explicit call. The stream
// goes before its core, both under the lock. The lock is released before the loop is stopped,
// since stopping waits for a thread that may need it. The context goes before the loop it was
// built on.
void PipeWireOutput::Stop() {
  if (loop_ == nullptr) return;
  pw_thread_loop_lock(loop_);
  if (stream_ != nullptr) {
    pw_stream_destroy(stream_);
    stream_ = nullptr;
  }
  if (core_ != nullptr) {
    pw_core_disconnect(core_);
    core_ = nullptr;
  }
  pw_thread_loop_unlock(loop_);
  pw_thread_loop_stop(loop_);
  if (context_ != nullptr) pw_context_destroy(context_);
  pw_thread_loop_destroy(loop_);
  context_ = nullptr;
  loop_ = nullptr;
  // The stream had this hook in its listener list, so it is freed only once the stream is gone.
  delete listener_;
  listener_ = nullptr;
}

void PipeWireOutput::OnStateChangedFor(void* self, int /*oldState*/, int state, const char* error) {
  auto* output = static_cast<PipeWireOutput*>(self);
  if (state == PW_STREAM_STATE_ERROR) {
    std::fprintf(stderr, "vxa-camera: PipeWire ended the camera \"%s\": %s\n",
                 output->name_.c_str(), error != nullptr ? error : "no reason given");
    // Only noted here: this is the loop's own thread, which Stop would wait for.
    output->failed_.store(true);
  }
}

// A reader agreed on the format: buffers for whole frames.
void PipeWireOutput::OnParamChangedFor(void* self, uint32_t id, const spa_pod* param) {
  auto* output = static_cast<PipeWireOutput*>(self);
  // A null format means it was cleared, which leaves no buffers to describe.
  if (id != SPA_PARAM_Format || param == nullptr) return;
  uint8_t bytes[kParamBytes];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
  // Both parameters lie in bytes, so they are valid only until this returns. The loop's thread
  // already holds its lock here, so none is taken.
  const spa_pod* params[] = {VxaBuffersParam(&builder, output->frameSize_, output->stride_),
                             VxaHeaderMetaParam(&builder)};
  pw_stream_update_params(output->stream_, params, 2);
}

}  // namespace vxa::camera
