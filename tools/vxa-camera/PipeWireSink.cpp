#include "tools/vxa-camera/PipeWireSink.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <cstdio>
#include <string>

namespace vxa::camera {

namespace {

struct SinkState {
  PipeWireOutput* output = nullptr;
  GstCaps* caps = nullptr;  // The caps the output was last told.
  GstVideoInfo info{};
  bool usable = false;
};

void FreeState(gpointer data) {
  auto* state = static_cast<SinkState*>(data);
  if (state->caps != nullptr) gst_caps_unref(state->caps);
  delete state;
}

GstFlowReturn NewSample(GstAppSink* sink, gpointer data) {
  auto* state = static_cast<SinkState*>(data);
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (sample == nullptr) return GST_FLOW_OK;
  GstCaps* caps = gst_sample_get_caps(sample);
  if (caps != nullptr && (state->caps == nullptr || !gst_caps_is_equal(caps, state->caps))) {
    gst_caps_replace(&state->caps, caps);
    std::string error;
    state->usable = gst_video_info_from_caps(&state->info, caps) &&
                    state->output->SetFormat(state->info, &error);
    if (!state->usable) std::fprintf(stderr, "vxa-camera: %s\n", error.c_str());
  }
  GstVideoFrame frame;
  if (state->usable &&
      gst_video_frame_map(&frame, &state->info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
    // The frame's own timestamp, as a time of the clock it was taken on.
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstClockTime base = gst_element_get_base_time(GST_ELEMENT(sink));
    const int64_t captureTime = GST_BUFFER_PTS_IS_VALID(buffer) && GST_CLOCK_TIME_IS_VALID(base)
                                    ? static_cast<int64_t>(base + GST_BUFFER_PTS(buffer))
                                    : -1;
    state->output->Send(frame, captureTime);
    gst_video_frame_unmap(&frame);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

}  // namespace

GstElement* MakePipeWireSink(PipeWireOutput* output, bool live) {
  GstElement* sink = gst_element_factory_make("appsink", "output");
  if (sink == nullptr) return nullptr;
  GstCaps* caps = gst_caps_from_string("video/x-raw,format=(string){NV12,YUY2}");
  // A live frame goes out as soon as it is ready: waiting for its time on
  // the clock would add the pipeline's latency to every frame.
  g_object_set(sink, "caps", caps, "sync", live ? FALSE : TRUE, "enable-last-sample", FALSE,
               "max-buffers", 1u, nullptr);
  gst_caps_unref(caps);
  auto* state = new SinkState;
  state->output = output;
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = NewSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, state, FreeState);
  return sink;
}

}  // namespace vxa::camera
