/*
 * Draws the card once, then answers each request of the appsrc by waiting for the next frame's due
 * time, copying the card into a pooled buffer, stamping it and pushing it. MakeTestSource has the
 * state and its pool ready before it registers the callbacks; from then on the element owns the
 * state. Due times come from the first frame's time and a frame count, not from the previous
 * frame, so delays do not add up.
 */
#include "tools/vxa-camera/TestSource.h"

#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <cstring>
#include <vector>

#include "tools/vxa-camera/TestCard.h"
#include "tools/vxa-camera/Timecode.h"

namespace vxa::camera {

namespace {

constexpr guint kPoolBuffers = 4;

// Streaming thread only, but for its creation and its end with the element.
struct CardState {
  int width = 0;
  int height = 0;
  GstClockTime frameDuration = 0;
  std::vector<uint8_t> card;
  GstBufferPool* pool = nullptr;
  guint64 frames = 0;
  GstClockTime firstFrame = GST_CLOCK_TIME_NONE;  // Running time.
};

void FreeState(gpointer data) {
  auto* state = static_cast<CardState*>(data);
  // StartPool stores the pool before configuring it, so this also cleans up after a pool that
  // failed to start.
  if (state->pool != nullptr) {
    gst_buffer_pool_set_active(state->pool, FALSE);
    gst_object_unref(state->pool);
  }
  delete state;
}

bool StartPool(CardState* state, GstCaps* caps) {
  state->pool = gst_buffer_pool_new();
  GstStructure* config = gst_buffer_pool_get_config(state->pool);
  // The final 0 sets no upper limit, so taking a buffer does not wait for one to come back from
  // downstream.
  gst_buffer_pool_config_set_params(config, caps, static_cast<guint>(state->card.size()),
                                    kPoolBuffers, 0);
  // gst_buffer_pool_set_config takes ownership of the config, so it is not freed here.
  return gst_buffer_pool_set_config(state->pool, config) &&
         gst_buffer_pool_set_active(state->pool, TRUE);
}

// Waits until the next frame is due, then pushes it. Runs on the appsrc's
// own streaming thread, which it blocks for at most a frame.
void NeedData(GstAppSrc* source, guint /*length*/, gpointer data) {
  auto* state = static_cast<CardState*>(data);
  GstElement* element = GST_ELEMENT(source);
  GstClock* clock = gst_element_get_clock(element);
  if (clock == nullptr) return;  // Not playing yet; asked again once it is.
  const GstClockTime base = gst_element_get_base_time(element);
  if (!GST_CLOCK_TIME_IS_VALID(state->firstFrame)) {
    state->firstFrame = gst_clock_get_time(clock) - base;
  }
  // At 30 fps a frame lasts 33333333 ns, so frame 30 is due 999999990 ns after the first.
  const GstClockTime due = state->firstFrame + state->frames * state->frameDuration;
  // The clock wants absolute time and |due| is running time, hence the base. A time already past
  // returns at once, so late frames follow each other without a pause until they catch up.
  GstClockID wait = gst_clock_new_single_shot_id(clock, base + due);
  gst_clock_id_wait(wait, nullptr);
  gst_clock_id_unref(wait);
  gst_object_unref(clock);

  GstBuffer* buffer = nullptr;
  if (gst_buffer_pool_acquire_buffer(state->pool, &buffer, nullptr) != GST_FLOW_OK) return;
  GstMapInfo map;
  if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
    // The whole card is copied each time because a reused buffer still holds an older stamp;
    // state->card itself stays unstamped.
    std::memcpy(map.data, state->card.data(), state->card.size());
    WriteTimecode(map.data, state->width, state->width, state->height, base + due);
    gst_buffer_unmap(buffer, &map);
  }
  GST_BUFFER_PTS(buffer) = due;
  GST_BUFFER_DURATION(buffer) = state->frameDuration;
  GST_BUFFER_OFFSET(buffer) = state->frames++;
  // The push takes over the buffer's reference, so it must not be touched or released after this.
  gst_app_src_push_buffer(source, buffer);
}

}  // namespace

GstElement* MakeTestSource(int width, int height, int fps) {
  GstElement* element = gst_element_factory_make("appsrc", "test-card");
  if (element == nullptr) return nullptr;
  auto* state = new CardState;
  state->width = width;
  state->height = height;
  state->frameDuration = gst_util_uint64_scale_int(GST_SECOND, 1, fps);
  state->card = DrawTestCard(width, height);
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "NV12", "width",
                                      G_TYPE_INT, width, "height", G_TYPE_INT, height, "framerate",
                                      GST_TYPE_FRACTION, fps, 1, nullptr);
  if (!StartPool(state, caps)) {
    gst_caps_unref(caps);
    FreeState(state);
    // The new element's reference is floating; sinking it first makes it an ordinary one that the
    // unref can drop.
    gst_object_unref(gst_object_ref_sink(element));
    return nullptr;
  }
  // Live, timed by this source: one frame queued at most, so none waits.
  g_object_set(element, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "max-buffers",
               static_cast<guint64>(1), "block", FALSE, nullptr);
  gst_caps_unref(caps);
  GstAppSrcCallbacks callbacks{};
  callbacks.need_data = NeedData;
  // From here the appsrc calls FreeState when it drops the callbacks, so the state must not be
  // freed by hand.
  gst_app_src_set_callbacks(GST_APP_SRC(element), &callbacks, state, FreeState);
  return element;
}

}  // namespace vxa::camera
