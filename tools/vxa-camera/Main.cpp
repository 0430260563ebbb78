// vxa-camera: the effects in every application, as a camera. See --help.
#include <gst/gst.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/vxa-camera/CameraInput.h"
#include "tools/vxa-camera/CameraOptions.h"
#include "tools/vxa-camera/CameraOutput.h"
#include "tools/vxa-camera/CameraService.h"
#include "tools/vxa-camera/ExitCodes.h"
#include "tools/vxa-camera/PipeWireNodes.h"
#include "tools/vxa-camera/PluginSearch.h"

namespace {

int Fail(const std::string& reason, int exitCode) {
  std::fprintf(stderr, "vxa-camera: %s\n", reason.c_str());
  return exitCode;
}

// PipeWire running, and a PipeWire camera to read from there: asked before a
// stream would wait for them. Returns "" or the reason, with |exitCode|.
std::string CheckPipeWire(const vxa::camera::CameraOptions& options, int* exitCode) {
  using namespace vxa::camera;
  const bool offers = options.sinkKind == SinkKind::kPipeWire;
  const bool reads = options.inputKind == InputKind::kPipeWire;
  if (!offers && !reads) return "";
  std::vector<PipeWireNode> nodes;
  std::string error;
  if (!ListPipeWireNodes(&nodes, &error)) {
    *exitCode = offers ? kExitNoOutput : kExitNoInput;
    return error;
  }
  if (reads && CameraNames(nodes, options.input).empty()) {
    *exitCode = kExitNoInput;
    std::string cameras;
    for (const std::string& name : CameraNames(nodes)) {
      cameras += (cameras.empty() ? "" : ", ") + ("\"" + name + "\"");
    }
    return "no PipeWire camera named \"" + options.input +
           "\" (there: " + (cameras.empty() ? "none" : cameras) + ")";
  }
  return "";
}

// The project's plugin, by file where it lies beside the program (installed
// or built), else from GStreamer's own search. Returns "" or the reason.
std::string LoadPlugin(const vxa::camera::PluginPlace& plugin) {
  if (!plugin.pluginFile.empty()) {
    GError* error = nullptr;
    GstPlugin* loaded = gst_plugin_load_file(plugin.pluginFile.c_str(), &error);
    if (loaded == nullptr) {
      std::string reason = std::string("cannot load the VXASolution GStreamer plugin ") +
                           plugin.pluginFile + ": " +
                           (error != nullptr ? error->message : "unknown reason");
      g_clear_error(&error);
      return reason;
    }
    gst_object_unref(loaded);
  }
  GstElementFactory* solution = gst_element_factory_find("vxasolution");
  if (solution == nullptr) {
    return "the VXASolution GStreamer plugin is not installed (no vxasolution element)";
  }
  gst_object_unref(solution);
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vxa::camera;
  CameraOptions options;
  std::string error;
  if (!ParseCameraOptions({argv + 1, argv + argc}, &options, &error)) {
    std::fprintf(stderr, "vxa-camera: %s (see vxa-camera --help)\n", error.c_str());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(kCameraUsage, stdout);
    return kExitClean;
  }
  // What is missing is said before anything waits for it: the input, the
  // plugin, the output, PipeWire.
  error = CheckInputPresent(&options);
  if (!error.empty()) return Fail(error, kExitNoInput);
  gst_init(nullptr, nullptr);
  const PluginPlace plugin = FindPlugin();
  error = LoadPlugin(plugin);
  if (!error.empty()) return Fail(error, kExitFailure);
  if (options.sinkKind == SinkKind::kV4l2Loopback) {
    error = CheckLoopbackSink(options.sinkDevice);
    if (!error.empty()) return Fail(error, kExitNoOutput);
  }
  int exitCode = kExitClean;
  error = CheckPipeWire(options, &exitCode);
  if (!error.empty()) return Fail(error, exitCode);

  exitCode = RunCamera(options, plugin);
  gst_deinit();
  return exitCode;
}
