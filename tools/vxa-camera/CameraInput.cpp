#include "tools/vxa-camera/CameraInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/vxa-camera/ExitCodes.h"
#include "tools/vxa-camera/TestSource.h"
#include "tools/vxa-camera/V4l2Device.h"

namespace vxa::camera {

namespace {

constexpr int kTestCardWidth = 1280;
constexpr int kTestCardHeight = 720;
constexpr int kTestCardFps = 30;

// The converters a foreign format goes through, ending in |wanted|. videorate
// only when a rate was asked for: it needs timestamps, which some inputs lack.
std::string ConverterChain(const CameraOptions& options, bool decode) {
  std::string chain = decode ? "decodebin ! " : "";
  chain += "videoconvert ! videoscale";
  if (options.fps > 0) chain += " ! videorate";
  return chain + " ! capsfilter name=wanted";
}

InputBin Failed(std::string error, int exitCode) {
  InputBin result;
  result.error = std::move(error);
  result.exitCode = exitCode;
  return result;
}

// Builds |description| into a bin whose "src" pad is that of its element
// named "wanted" (a capsfilter, given |wanted|). The pad is ghosted by hand:
// ghosting the unlinked pads would also take the converter's sink pad that
// decodebin's pad is to link to once it appears.
InputBin ParseBin(const std::string& description, GstCaps* wanted) {
  GError* error = nullptr;
  GstElement* bin = gst_parse_bin_from_description(description.c_str(), FALSE, &error);
  if (bin == nullptr) {
    InputBin result = Failed(std::string("cannot make the input: ") +
                                 (error != nullptr ? error->message : "unknown reason"),
                             kExitFailure);
    if (error != nullptr) g_error_free(error);
    return result;
  }
  if (error != nullptr) g_error_free(error);
  GstElement* filter = gst_bin_get_by_name(GST_BIN(bin), "wanted");
  g_object_set(filter, "caps", wanted, nullptr);
  GstPad* pad = gst_element_get_static_pad(filter, "src");
  gst_element_add_pad(bin, gst_ghost_pad_new("src", pad));
  gst_object_unref(pad);
  gst_object_unref(filter);
  InputBin result;
  result.bin = bin;
  return result;
}

// What the camera offers, asked in READY (the device opened, no stream);
// null when it cannot be opened.
GstCaps* ProbeCamera(const std::string& device, std::string* error) {
  GstElement* source = gst_element_factory_make("v4l2src", nullptr);
  if (source == nullptr) {
    *error = "GStreamer has no v4l2src (gstreamer1.0-plugins-good)";
    return nullptr;
  }
  gst_object_ref_sink(source);
  g_object_set(source, "device", device.c_str(), nullptr);
  GstCaps* offered = nullptr;
  if (gst_element_set_state(source, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
    GstPad* pad = gst_element_get_static_pad(source, "src");
    offered = gst_pad_query_caps(pad, nullptr);
    gst_object_unref(pad);
  } else {
    *error = "cannot open the camera " + device + " (busy, or no permission to read it)";
  }
  gst_element_set_state(source, GST_STATE_NULL);
  gst_object_unref(source);
  return offered;
}

InputBin CameraBin(const CameraOptions& options, GstCaps* wanted) {
  std::string error;
  GstCaps* offered = ProbeCamera(options.input, &error);
  if (offered == nullptr) return Failed(error, kExitNoInput);
  const bool direct = gst_caps_can_intersect(offered, wanted);
  gst_caps_unref(offered);
  gchar* device = g_strescape(options.input.c_str(), nullptr);
  std::string description = std::string("v4l2src name=camera device=\"") + device + "\" ! ";
  g_free(device);
  // Anything else a camera gives (MJPEG, other raw formats, other sizes) is
  // decoded and converted; what it gives as wanted passes untouched.
  description += direct ? "capsfilter name=wanted" : ConverterChain(options, true);
  InputBin result = ParseBin(description, wanted);
  result.description = options.input;
  result.converts = !direct;
  return result;
}

}  // namespace

std::string CheckInputPresent(CameraOptions* options) {
  switch (options->inputKind) {
    case InputKind::kFirstCamera: {
      const std::string device = FirstCamera();
      if (device.empty()) {
        return "no camera found: no V4L2 capture device in /dev (give one with --input)";
      }
      options->input = device;
      options->inputKind = InputKind::kV4l2Device;
      return "";
    }
    case InputKind::kV4l2Device: {
      const V4l2DeviceInfo info = QueryV4l2Device(options->input);
      if (!info.exists) return "no camera at " + options->input + ": " + info.error;
      if (!info.isV4l2) return options->input + " is no camera: " + info.error;
      if (!info.captures) return options->input + " is no camera: it captures no video";
      return "";
    }
    case InputKind::kFile: {
      struct stat status {};
      if (stat(options->input.c_str(), &status) != 0) {
        return "no input file " + options->input + ": " + std::strerror(errno);
      }
      if (!S_ISREG(status.st_mode)) return "the input " + options->input + " is no regular file";
      if (access(options->input.c_str(), R_OK) != 0) {
        return "cannot read the input file " + options->input + ": " + std::strerror(errno);
      }
      return "";
    }
    case InputKind::kPipeWire:  // Asked for once PipeWire is reached.
    case InputKind::kTestCard:
      return "";
  }
  return "";
}

bool IsLiveInput(const CameraOptions& options) { return options.inputKind != InputKind::kFile; }

GstCaps* WantedCaps(const CameraOptions& options) {
  GstCaps* caps = gst_caps_from_string("video/x-raw,format=(string){NV12,YUY2}");
  GstStructure* structure = gst_caps_get_structure(caps, 0);
  if (options.width > 0) {
    gst_structure_set(structure, "width", G_TYPE_INT, options.width, "height", G_TYPE_INT,
                      options.height, nullptr);
  }
  if (options.fps > 0) {
    gst_structure_set(structure, "framerate", GST_TYPE_FRACTION, options.fps, 1, nullptr);
  }
  return caps;
}

InputBin MakeInputBin(const CameraOptions& options) {
  GstCaps* wanted = WantedCaps(options);
  InputBin result;
  switch (options.inputKind) {
    case InputKind::kFirstCamera:
    case InputKind::kV4l2Device:
      result = CameraBin(options, wanted);
      break;
    case InputKind::kPipeWire: {
      // Frames from a GStreamer pipewiresink come without timestamps; each
      // is stamped as it arrives. Each is copied out of PipeWire's memory:
      // pipewiresrc's own frames point into mappings PipeWire drops when the
      // camera goes, even while the face finder is still reading one.
      gchar* node = g_strescape(options.input.c_str(), nullptr);
      result = ParseBin(std::string("pipewiresrc name=camera do-timestamp=true always-copy=true "
                                    "target-object=\"") +
                            node + "\" ! " + ConverterChain(options, false),
                        wanted);
      g_free(node);
      result.description = "the PipeWire camera " + options.input;
      result.converts = true;  // Passthrough when the camera offers what is wanted.
      break;
    }
    case InputKind::kFile: {
      gchar* file = g_strescape(options.input.c_str(), nullptr);
      result = ParseBin(
          std::string("filesrc location=\"") + file + "\" ! " + ConverterChain(options, true),
          wanted);
      g_free(file);
      result.description = options.input;
      result.converts = true;
      break;
    }
    case InputKind::kTestCard: {
      const int width = options.width > 0 ? options.width : kTestCardWidth;
      const int height = options.height > 0 ? options.height : kTestCardHeight;
      const int fps = options.fps > 0 ? options.fps : kTestCardFps;
      GstElement* source = MakeTestSource(width, height, fps);
      if (source == nullptr) {
        result = Failed("GStreamer has no appsrc (gstreamer1.0-plugins-base)", kExitFailure);
        break;
      }
      GstElement* bin = gst_bin_new(nullptr);
      gst_bin_add(GST_BIN(bin), source);
      GstPad* pad = gst_element_get_static_pad(source, "src");
      gst_element_add_pad(bin, gst_ghost_pad_new("src", pad));
      gst_object_unref(pad);
      result.bin = bin;
      result.description = "the test card";
      break;
    }
  }
  gst_caps_unref(wanted);
  return result;
}

}  // namespace vxa::camera
