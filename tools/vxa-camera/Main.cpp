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
  error = CheckInputPresent(&options);
  if (!error.empty()) return Fail(error, kExitNoInput);
  if (options.sinkKind == SinkKind::kV4l2Loopback) {
    error = CheckLoopbackSink(options.sinkDevice);
    if (!error.empty()) return Fail(error, kExitNoOutput);
  }

  int exitCode = kExitClean;
  error = CheckPipeWire(options, &exitCode);
  if (!error.empty()) return Fail(error, exitCode);

  gst_init(nullptr, nullptr);
  const PluginPlace plugin = FindPlugin();
  if (!plugin.pluginFile.empty()) {
    GError* loadError = nullptr;
    GstPlugin* loaded = gst_plugin_load_file(plugin.pluginFile.c_str(), &loadError);
    if (loaded == nullptr) {
      error = std::string("cannot load the VXASolution GStreamer plugin ") + plugin.pluginFile +
              ": " + (loadError != nullptr ? loadError->message : "unknown reason");
      g_clear_error(&loadError);
      return Fail(error, kExitFailure);
    }
    gst_object_unref(loaded);
  }
  GstElementFactory* solution = gst_element_factory_find("vxasolution");
  if (solution == nullptr) {
    return Fail("the VXASolution GStreamer plugin is not installed (no vxasolution element)",
                kExitFailure);
  }
  gst_object_unref(solution);
  exitCode = RunCamera(options, plugin);
  gst_deinit();
  return exitCode;
}
