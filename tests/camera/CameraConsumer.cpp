/*
 * Runs a GStreamer pipeline that reads a camera node as NV12 and hands its frames to a waiting
 * test. OnSample, called on a streaming thread, copies each sample into packed memory, numbers it
 * and queues it under the mutex; NextFrame, on the caller's thread, walks the queue by serial and
 * sleeps until more arrive. The queue is bounded, so a slow test loses the oldest frames instead
 * of holding up the pipeline.
 */
#include "tests/camera/CameraConsumer.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <cstring>

#include "tests/camera/CameraTestSupport.h"
#include "toolkit/system/WaitUntil.h"

namespace vxa::testing {

namespace {

constexpr size_t kKeptFrames = 16;
// The card's skin (225, 180, 150) has luma 179; the wall, hair, shirt and
// the features stay below 130, the eye whites and time code above 200.
constexpr uint8_t kSkinLow = 165;
constexpr uint8_t kSkinHigh = 195;

// An application's reader of |node|, made once PipeWire lists it:
// pipewiresrc gives up on a node that is not there yet, as an application
// only opens a camera it has seen listed.
GstElement* LaunchReader(const std::string& node) {
  gst_init(nullptr, nullptr);
  tools::WaitUntil([&] { return !NodesNamed(node).empty(); });
  return gst_parse_launch(
      "pipewiresrc name=camera ! video/x-raw ! videoconvert ! video/x-raw,format=NV12 ! "
      "appsink name=sink sync=false "
      "emit-signals=true max-buffers=2 drop=true",
      nullptr);
}

}  // namespace

CameraConsumer::CameraConsumer(const std::string& node) : pipeline_(LaunchReader(node)) {
  if (pipeline_ == nullptr) return;
  GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline_), "camera");
  // Set as a property, not in the launch text, so a name with spaces needs no quoting there.
  g_object_set(source, "target-object", node.c_str(), nullptr);
  gst_object_unref(source);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
  g_signal_connect(sink, "new-sample", G_CALLBACK(OnSample), this);
  gst_object_unref(sink);
  // Started last: the target and the handler must be in place before samples flow.
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

CameraConsumer::~CameraConsumer() {
  if (pipeline_ == nullptr) return;
  // Stops the streaming threads before the members go, so OnSample cannot run on a destroyed
  // object.
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
}

GstFlowReturn CameraConsumer::OnSample(GstElement* sink, gpointer self) {
  auto* consumer = static_cast<CameraConsumer*>(self);
  GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
  if (sample == nullptr) return GST_FLOW_OK;
  GstVideoInfo info;
  GstVideoFrame video;
  ConsumedFrame frame;
  if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
      gst_video_frame_map(&video, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
    frame.width = GST_VIDEO_INFO_WIDTH(&info);
    frame.height = GST_VIDEO_INFO_HEIGHT(&info);
    frame.rateNumerator = GST_VIDEO_INFO_FPS_N(&info);
    frame.rateDenominator = GST_VIDEO_INFO_FPS_D(&info);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (GST_BUFFER_PTS_IS_VALID(buffer)) frame.pts = GST_BUFFER_PTS(buffer);
    frame.nv12.resize(static_cast<size_t>(frame.width) * frame.height * 3 / 2);
    // Rows are copied singly because the stride may exceed the width. At 320x240 the UV rows start
    // at byte 76800: 120 rows of 320 bytes, 115200 in all.
    for (int plane = 0; plane < 2; ++plane) {
      const auto* from = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, plane));
      const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&video, plane);
      const int rows = plane == 0 ? frame.height : (frame.height + 1) / 2;
      uint8_t* to =
          frame.nv12.data() + (plane == 0 ? 0 : static_cast<size_t>(frame.width) * frame.height);
      for (int row = 0; row < rows; ++row) {
        std::memcpy(to + static_cast<size_t>(row) * frame.width,
                    from + static_cast<size_t>(row) * stride, static_cast<size_t>(frame.width));
      }
    }
    gst_video_frame_unmap(&video);
  }
  gst_sample_unref(sample);
  // A sample that could not be mapped is dropped here and uses up no serial.
  if (frame.nv12.empty()) return GST_FLOW_OK;
  {
    vxa::MutexLock lock(consumer->mutex_);
    // Serials start at 1, so a taken_ of 0 means that no frame was looked at yet.
    frame.serial = ++consumer->received_;
    consumer->frames_.push_back(std::move(frame));
    if (consumer->frames_.size() > kKeptFrames) consumer->frames_.pop_front();
  }
  consumer->arrived_.notify_all();
  return GST_FLOW_OK;
}

bool CameraConsumer::NextFrame(ConsumedFrame* frame,
                               const std::function<bool(const ConsumedFrame&)>& accept,
                               std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  vxa::MutexLock lock(mutex_);
  while (true) {
    for (const ConsumedFrame& candidate : frames_) {
      if (candidate.serial <= taken_) continue;
      // Marked before the test, so a refused frame is not offered again, even by a later call.
      taken_ = candidate.serial;
      // The predicate runs with the mutex held; a slow one delays OnSample.
      if (!accept || accept(candidate)) {
        *frame = candidate;
        return true;
      }
    }
    // Releases the mutex while waiting; a wake without a new frame merely repeats the scan.
    if (arrived_.wait_until(lock, end) == std::cv_status::timeout) return false;
  }
}

uint64_t CameraConsumer::Count() const {
  vxa::MutexLock lock(mutex_);
  return received_;
}

int SkinPixels(const ConsumedFrame& frame) {
  int count = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t luma = frame.Luma(x, y);
      if (luma >= kSkinLow && luma <= kSkinHigh) ++count;
    }
  }
  return count;
}

}  // namespace vxa::testing
