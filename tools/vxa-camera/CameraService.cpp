/*
 * Runs the camera: an input bin feeds the optional face finder, vxasolution and the sink in one
 * GStreamer pipeline. The part behind entry_ is built once and stays, while the input bin can be
 * taken off and replaced when a V4L2 or PipeWire camera goes and returns. Bus messages, signals
 * and a timer are handled on the main loop, which does the attaching and detaching. The pad probes
 * run on streaming threads and pass frame times and the waiting state through atomics.
 */
#include "tools/vxa-camera/CameraService.h"

#include <glib-unix.h>
#include <gst/gst.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/vxa-camera/CameraInput.h"
#include "tools/vxa-camera/CameraOutput.h"
#include "tools/vxa-camera/ExitCodes.h"
#include "tools/vxa-camera/PipeWireNodes.h"
#include "tools/vxa-camera/PipeWireOutput.h"
#include "tools/vxa-camera/PipeWireSink.h"
#include "tools/vxa-camera/V4l2Device.h"

namespace vxa::camera {

namespace {

constexpr guint kWatchMilliseconds = 250;
// A PipeWire camera's stream gives no sign when the camera goes; a pause
// this long says it.
constexpr gint64 kSilenceMicroseconds = gint64{2} * G_USEC_PER_SEC;

// Called from the main loop and from streaming threads; one fprintf for the whole line keeps lines
// from mixing.
void Say(const std::string& line) { std::fprintf(stderr, "vxa-camera: %s\n", line.c_str()); }

// Whether PipeWire now has the camera |name|; false too when PipeWire is gone.
bool PipeWireCameraPresent(const std::string& name) {
  // A failed listing counts as absent and its reason is dropped, since the watch asks again at its
  // next tick.
  std::vector<PipeWireNode> nodes;
  std::string ignored;
  return ListPipeWireNodes(&nodes, &ignored) && !CameraNames(nodes, name).empty();
}

// Gives "NV12 1280x720 at 30 fps", or "at 30000/1001 fps" when the rate is no whole number. A
// missing or zero rate is left out.
std::string CapsLine(GstCaps* caps) {
  const GstStructure* structure = gst_caps_get_structure(caps, 0);
  const char* format = gst_structure_get_string(structure, "format");
  int width = 0;
  int height = 0;
  int rateNumerator = 0;
  int rateDenominator = 1;
  gst_structure_get_int(structure, "width", &width);
  gst_structure_get_int(structure, "height", &height);
  gst_structure_get_fraction(structure, "framerate", &rateNumerator, &rateDenominator);
  std::string line = std::string(format != nullptr ? format : "?") + " " + std::to_string(width) +
                     "x" + std::to_string(height);
  if (rateNumerator > 0) {
    line += " at " + std::to_string(rateNumerator) +
            (rateDenominator != 1 ? "/" + std::to_string(rateDenominator) : "") + " fps";
  }
  return line;
}

// Good for one Run, which creates the loop and the pipeline. Callbacks and probes hold a plain
// pointer to the object, so it cannot be copied and must outlive them.
class Camera {
 public:
  Camera(CameraOptions options, PluginPlace plugin)
      : options_(std::move(options)), plugin_(std::move(plugin)) {}
  ~Camera();
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  int Run();

 private:
  bool BuildPipeline();
  bool AttachInput();
  void DetachInput();
  void Finish(int exitCode);
  void LoseInput(const std::string& line);
  void OnError(GstMessage* message);
  void OnWatch();

  static gboolean BusMessage(GstBus* bus, GstMessage* message, gpointer self);
  static gboolean StopSignal(gpointer self);
  static gboolean Watch(gpointer self);
  static GstPadProbeReturn EntryProbe(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  static GstPadProbeReturn OutputProbe(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  CameraOptions options_;
  PluginPlace plugin_;
  PipeWireOutput pipewire_;  // The camera node, when the sink is PipeWire.
  GMainLoop* loop_ = nullptr;
  GstElement* pipeline_ = nullptr;
  GstElement* input_ = nullptr;  // The current input bin, owned by the pipeline.
  GstPad* entry_ = nullptr;      // Where the input links.
  std::string inputDescription_;
  bool inputConverts_ = false;
  // Still kExitClean after a failed BuildPipeline unless PipeWire was the cause; Run turns that
  // into kExitFailure.
  int exitCode_ = kExitClean;
  // When attaching was last tried; gives a new input time to send before its silence counts.
  gint64 lastAttach_ = 0;

  // Set by the streaming thread, read by the main loop.
  std::atomic<gint64> lastFrame_{0};  // g_get_monotonic_time() of the last input frame, 0: none.
  std::atomic<bool> waiting_{false};  // The input went; said, and not back yet.
  // Set by the first frame to reach the sink, so the "is on" line is said once.
  std::atomic<bool> announced_{false};
};

// Also covers Run's early returns. The pipeline must be in NULL before its last reference goes,
// and it stops here while pipewire_, which the sink uses, still exists.
Camera::~Camera() {
  if (pipeline_ != nullptr) {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
  }
  if (entry_ != nullptr) gst_object_unref(entry_);
  if (loop_ != nullptr) g_main_loop_unref(loop_);
}

bool Camera::BuildPipeline() {
  pipeline_ = gst_pipeline_new("vxa-camera");
  // The test card's time code is in CLOCK_MONOTONIC time, which the system
  // clock keeps; other inputs may bring their own clock.
  if (options_.inputKind == InputKind::kTestCard) {
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(pipeline_), clock);
    gst_object_unref(clock);
  }
  // The face finder is optional: without it the input links straight to vxasolution.
  GstElement* faces = gst_element_factory_make("vxafacedetect", "faces");
  if (faces == nullptr) {
    Say("the plugin has no face finder (built without OpenCV): framing and background find no "
        "face");
  }
  GstElement* solution = gst_element_factory_make("vxasolution", "solution");
  std::string error;
  GstElement* sink = nullptr;
  if (options_.sinkKind == SinkKind::kPipeWire) {
    if (pipewire_.Start(options_.name, &error)) {
      sink = MakePipeWireSink(&pipewire_, IsLiveInput(options_));
      if (sink == nullptr) error = "GStreamer has no appsink (gstreamer1.0-plugins-base)";
    } else {
      // The one failure here with its own exit code.
      exitCode_ = kExitNoOutput;
    }
  } else {
    sink = MakeLoopbackSink(options_.sinkDevice, IsLiveInput(options_), &error);
  }
  if (solution == nullptr || sink == nullptr) {
    Say(solution == nullptr ? "the VXASolution GStreamer plugin has no vxasolution element"
                            : error);
    for (GstElement* element : {faces, solution, sink}) {
      // These elements are still floating and in no bin, so nobody owns them: taking the reference
      // and dropping it frees them.
      if (element != nullptr) gst_object_unref(gst_object_ref_sink(element));
    }
    return false;
  }
  if (!plugin_.libraryDir.empty()) {
    g_object_set(solution, "library-dir", plugin_.libraryDir.c_str(), nullptr);
    // A face finder that looks for its models beside the library looks in
    // the same folder.
    if (faces != nullptr &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(faces), "library-dir") != nullptr) {
      g_object_set(faces, "library-dir", plugin_.libraryDir.c_str(), nullptr);
    }
  }
  GstElement* first = faces != nullptr ? faces : solution;
  if (faces != nullptr) gst_bin_add(GST_BIN(pipeline_), faces);
  // The pipeline owns the elements from here on, so a failed link needs no cleanup of its own.
  // They must share a bin before they can be linked.
  gst_bin_add_many(GST_BIN(pipeline_), solution, sink, nullptr);
  if ((faces != nullptr && !gst_element_link(faces, solution)) ||
      !gst_element_link(solution, sink)) {
    Say("cannot link the face finder, vxasolution and the sink");
    return false;
  }
  entry_ = gst_element_get_static_pad(first, "sink");
  // The probe sits on the lasting side of the link, so it keeps working when the input bin is
  // replaced.
  gst_pad_add_probe(
      entry_,
      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
      EntryProbe, this, nullptr);
  GstPad* output = gst_element_get_static_pad(sink, "sink");
  gst_pad_add_probe(output, GST_PAD_PROBE_TYPE_BUFFER, OutputProbe, this, nullptr);
  gst_object_unref(output);
  return true;
}

// Makes a new input bin and links it to entry_, at the start and again when a lost camera returns.
// While waiting, a failure to make the bin is silent and the watch tries again; at the start it is
// reported and sets the exit code.
bool Camera::AttachInput() {
  lastAttach_ = g_get_monotonic_time();
  InputBin input = MakeInputBin(options_);
  if (input.bin == nullptr) {
    if (!waiting_) {
      Say(input.error);
      Finish(input.exitCode);
    }
    return false;
  }
  input_ = input.bin;
  inputDescription_ = input.description;
  inputConverts_ = input.converts;
  gst_bin_add(GST_BIN(pipeline_), input_);
  GstPad* source = gst_element_get_static_pad(input_, "src");
  const GstPadLinkReturn linked = gst_pad_link(source, entry_);
  gst_object_unref(source);
  if (linked != GST_PAD_LINK_OK) {
    Say("cannot link " + inputDescription_ + " to the face finder");
    Finish(kExitFailure);
    return false;
  }
  // Does nothing much at the start, when the pipeline is not running yet; later it brings the new
  // bin up to the playing pipeline.
  gst_element_sync_state_with_parent(input_);
  return true;
}

// Takes the input off while the rest keeps its state. The bin goes to NULL before removal, because
// removing it drops the pipeline's reference and an element must not be freed while active.
void Camera::DetachInput() {
  if (input_ == nullptr) return;
  GstPad* source = gst_element_get_static_pad(input_, "src");
  gst_pad_unlink(source, entry_);
  gst_object_unref(source);
  gst_element_set_state(input_, GST_STATE_NULL);
  gst_bin_remove(GST_BIN(pipeline_), input_);
  input_ = nullptr;
}

// Quitting has no effect on a loop that is not running yet, so Run checks AttachInput's result
// itself.
void Camera::Finish(int exitCode) {
  exitCode_ = exitCode;
  g_main_loop_quit(loop_);
}

// Said once; the watch brings the input back when it returns.
void Camera::LoseInput(const std::string& line) {
  // Detach first: a last frame from the old input would otherwise clear waiting_ in EntryProbe and
  // announce a return.
  DetachInput();
  if (!waiting_.exchange(true)) Say(line);
}

void Camera::OnError(GstMessage* message) {
  GError* error = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &error, &debug);
  // Copied, because the error is freed before the text is used.
  const std::string text = error != nullptr ? error->message : "unknown error";
  const bool resource = error != nullptr && error->domain == GST_RESOURCE_ERROR;
  g_clear_error(&error);
  g_free(debug);
  GstObject* source = GST_MESSAGE_SRC(message);
  // The error may come from an element deep inside the bin, hence the ancestor check.
  const bool fromInput =
      input_ != nullptr &&
      (source == GST_OBJECT(input_) || gst_object_has_as_ancestor(source, GST_OBJECT(input_)));
  const bool fromSink = std::string(GST_OBJECT_NAME(source)) == "output";
  if (fromSink) {
    Say("cannot write to " + options_.sinkDevice + ": " + text);
    Finish(kExitNoOutput);
    return;
  }
  // An error alone does not mean the camera went: if the device still captures, this falls through
  // to the general failure below.
  if (fromInput && options_.inputKind == InputKind::kV4l2Device &&
      !QueryV4l2Device(options_.input).captures) {
    LoseInput("the camera " + options_.input + " is gone; waiting for it to come back");
    return;
  }
  if (fromInput && options_.inputKind == InputKind::kPipeWire && resource) {
    Say("cannot read the PipeWire camera " + options_.input + " at " + PipeWireSocket() + ": " +
        text);
    Finish(kExitNoInput);
    return;
  }
  gchar* name = gst_object_get_path_string(source);
  Say(std::string(fromInput ? inputDescription_ : name) + ": " + text);
  g_free(name);
  Finish(kExitFailure);
}

void Camera::OnWatch() {
  if (pipewire_.Failed()) {
    Finish(kExitNoOutput);
    return;
  }
  const gint64 now = g_get_monotonic_time();
  // A V4L2 camera's loss arrives as a bus error, so only its return is polled for here.
  if (options_.inputKind == InputKind::kV4l2Device) {
    if (input_ == nullptr && waiting_ && QueryV4l2Device(options_.input).captures) AttachInput();
    return;
  }
  if (options_.inputKind != InputKind::kPipeWire) return;
  if (input_ == nullptr) {
    if (PipeWireCameraPresent(options_.input)) AttachInput();
    return;
  }
  const gint64 last = lastFrame_.load();
  // Both times must be old, because lastFrame_ still holds the former input's time after a return.
  // With the last frame at 10 s and a new attach at 60 s, silence counts only after 62 s. An input
  // that has never sent a frame is not judged.
  if (last != 0 && now - last > kSilenceMicroseconds && now - lastAttach_ > kSilenceMicroseconds) {
    LoseInput("the PipeWire camera " + options_.input +
              " stopped sending frames; waiting for it to come back");
  }
}

gboolean Camera::BusMessage(GstBus* /*bus*/, GstMessage* message, gpointer self) {
  auto* camera = static_cast<Camera*>(self);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
      camera->OnError(message);
      break;
    case GST_MESSAGE_EOS:
      Say("the input " + camera->inputDescription_ + " came to its end");
      camera->Finish(kExitClean);
      break;
    default:
      break;
  }
  // The callbacks keep their sources alive, so the ids that Run removes at the end are still
  // valid.
  return G_SOURCE_CONTINUE;
}

// GLib calls this from the main loop, not inside the signal handler, so Finish may be used.
gboolean Camera::StopSignal(gpointer self) {
  static_cast<Camera*>(self)->Finish(kExitClean);
  return G_SOURCE_CONTINUE;
}

gboolean Camera::Watch(gpointer self) {
  static_cast<Camera*>(self)->OnWatch();
  return G_SOURCE_CONTINUE;
}

GstPadProbeReturn Camera::EntryProbe(GstPad* /*pad*/, GstPadProbeInfo* info, gpointer self) {
  auto* camera = static_cast<Camera*>(self);
  if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
    camera->lastFrame_.store(g_get_monotonic_time());
    // The exchange lets only the first frame after a loss report the return.
    if (camera->waiting_.exchange(false)) Say(camera->inputDescription_ + " is back");
    return GST_PAD_PROBE_OK;
  }
  // A live input ends only when it is lost, and the camera goes on; only a
  // file's end ends the stream.
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  // Let through, the event would reach the sink, and the resulting bus message would make
  // BusMessage finish the run.
  if (GST_EVENT_TYPE(event) == GST_EVENT_EOS && IsLiveInput(camera->options_)) {
    return GST_PAD_PROBE_DROP;
  }
  return GST_PAD_PROBE_OK;
}

GstPadProbeReturn Camera::OutputProbe(GstPad* pad, GstPadProbeInfo* /*info*/, gpointer self) {
  auto* camera = static_cast<Camera*>(self);
  if (camera->announced_.exchange(true)) return GST_PAD_PROBE_REMOVE;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  std::string line = DescribeSink(camera->options_) + " is on, from " + camera->inputDescription_;
  if (caps != nullptr) {
    line += ": " + CapsLine(caps);
    gst_caps_unref(caps);
  }
  // Only for V4L2 does the flag show a mismatch; PipeWire and file inputs set it whatever they
  // offer.
  if (camera->inputConverts_ && camera->options_.inputKind == InputKind::kV4l2Device) {
    line += " (converted: the camera offers no NV12 or YUY2 at this size and rate)";
  }
  Say(line);
  return GST_PAD_PROBE_REMOVE;
}

int Camera::Run() {
  // Made first, since a failing AttachInput already calls Finish, which uses the loop.
  loop_ = g_main_loop_new(nullptr, FALSE);
  if (!BuildPipeline()) return exitCode_ != kExitClean ? exitCode_ : kExitFailure;
  if (!AttachInput()) return exitCode_;
  GstBus* bus = gst_element_get_bus(pipeline_);
  const guint busWatch = gst_bus_add_watch(bus, BusMessage, this);
  gst_object_unref(bus);
  const guint interrupt = g_unix_signal_add(SIGINT, StopSignal, this);
  const guint terminate = g_unix_signal_add(SIGTERM, StopSignal, this);
  const guint watch = g_timeout_add(kWatchMilliseconds, Watch, this);
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // The reason is on the bus.
    GstBus* failed = gst_element_get_bus(pipeline_);
    // The loop has not run, so the bus watch has not taken the message and it can be fetched
    // directly.
    GstMessage* message = gst_bus_pop_filtered(failed, GST_MESSAGE_ERROR);
    gst_object_unref(failed);
    if (message != nullptr) {
      OnError(message);
      gst_message_unref(message);
    } else {
      Say("the camera did not start");
      exitCode_ = kExitFailure;
    }
  } else {
    g_main_loop_run(loop_);
  }
  // The sources go first, so no callback meets a pipeline being shut down.
  g_source_remove(watch);
  g_source_remove(terminate);
  g_source_remove(interrupt);
  g_source_remove(busWatch);
  // Stops the sink before the PipeWire output it writes to.
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  pipewire_.Stop();  // The node goes from PipeWire.
  return exitCode_;
}

}  // namespace

int RunCamera(CameraOptions options, const PluginPlace& plugin) {
  Camera camera(std::move(options), plugin);
  return camera.Run();
}

}  // namespace vxa::camera
