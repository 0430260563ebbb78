/*
 * Turns vxa-camera's argument list into CameraOptions, stopping at the first mistake with a
 * one-line reason. ParseCameraOptions walks the option and value pairs and hands each value to a
 * small parser that checks its form alone; whether a device or file exists is not looked at here.
 * What was parsed before a mistake stays in the options, so they are usable only after a true
 * return.
 */
#include "tools/vxa-camera/CameraOptions.h"

#include <cerrno>
#include <cstdlib>

namespace vxa::camera {

const char kCameraUsage[] =
    "usage: vxa-camera [--input DEVICE|FILE|test|pipewire:NODE] [--size WxH] [--fps N]\n"
    "                  [--name NAME] [--sink pipewire|v4l2:/dev/videoN]\n"
    "  --input  a V4L2 camera (/dev/videoN; the first camera when left out), a camera\n"
    "           another program offers on PipeWire (pipewire:NODE), a video file, or\n"
    "           the built-in test card (test)\n"
    "  --size   frame size to ask the input for (default: the input's own; test: 1280x720)\n"
    "  --fps    frame rate to ask the input for (default: the input's own; test: 30)\n"
    "  --name   the camera's name as applications show it (default: VXASolution camera)\n"
    "  --sink   where the camera appears: a PipeWire camera node (default) or a\n"
    "           v4l2loopback device\n"
    "exit status: 0 ended by SIGINT/SIGTERM or at a file's end, 1 the pipeline failed,\n"
    "             2 usage, 3 no input, 4 no output (PipeWire not running, no loopback device)\n";

namespace {

constexpr int kLargestSide = 16384;
// The --fps error text spells this limit out, so the two change together.
constexpr int kHighestRate = 1000;

// The first character must be a digit because strtol would otherwise skip spaces and accept a
// sign, as in " 30" or "+30". The check on the end refuses "30fps", and errno, cleared first since
// strtol sets it only on failure, catches numbers too big for a long. The value is written only on
// success.
bool ParseInt(const std::string& text, int lowest, int highest, int* value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < lowest || parsed > highest) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Splits at the first "x": "1280x720" gives 1280 and 720, while "1280x720x3" fails because "720x3"
// is no number. An odd side is refused after both have been stored.
bool ParseSize(const std::string& text, int* width, int* height) {
  const size_t cross = text.find('x');
  if (cross == std::string::npos) return false;
  // Both sides even: NV12 and YUY2 share chroma between pixel pairs.
  return ParseInt(text.substr(0, cross), 2, kLargestSide, width) &&
         ParseInt(text.substr(cross + 1), 2, kLargestSide, height) && *width % 2 == 0 &&
         *height % 2 == 0;
}

// The order decides the kind: exact "test", then the two prefixes, and everything else is a file.
// A file that is itself called "test" can be given as "./test". The node name is kept without its
// prefix, so "pipewire:Desk" stores "Desk".
void SetInput(const std::string& text, CameraOptions* options) {
  static const std::string kPipeWirePrefix = "pipewire:";
  options->input = text;
  if (text == "test") {
    options->inputKind = InputKind::kTestCard;
    options->input.clear();
  } else if (text.compare(0, kPipeWirePrefix.size(), kPipeWirePrefix) == 0) {
    options->inputKind = InputKind::kPipeWire;
    options->input = text.substr(kPipeWirePrefix.size());
  } else if (text.compare(0, 5, "/dev/") == 0) {
    options->inputKind = InputKind::kV4l2Device;
  } else {
    options->inputKind = InputKind::kFile;
  }
}

bool SetSink(const std::string& text, CameraOptions* options) {
  static const std::string kV4l2Prefix = "v4l2:";
  if (text == "pipewire") {
    options->sinkKind = SinkKind::kPipeWire;
    return true;
  }
  // The size check refuses a bare "v4l2:" with no device after it.
  if (text.compare(0, kV4l2Prefix.size(), kV4l2Prefix) == 0 && text.size() > kV4l2Prefix.size()) {
    options->sinkKind = SinkKind::kV4l2Loopback;
    options->sinkDevice = text.substr(kV4l2Prefix.size());
    return true;
  }
  return false;
}

}  // namespace

bool ParseCameraOptions(const std::vector<std::string>& arguments, CameraOptions* options,
                        std::string* error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help" || option == "-h") {
      // Parsing goes on after a help request, so a later mistake still returns false.
      options->help = true;
      continue;
    }
    // Names are checked before the value is looked for, so an unknown last option is reported as
    // unknown, not as lacking a value.
    if (option != "--input" && option != "--size" && option != "--fps" && option != "--name" &&
        option != "--sink") {
      *error = "unknown option '" + option + "'";
      return false;
    }
    if (i + 1 == arguments.size()) {
      *error = option + " needs a value";
      return false;
    }
    // Takes the next argument whatever it looks like: in "--size --fps", "--fps" is the size and
    // is refused as one.
    const std::string& value = arguments[++i];
    if (option == "--input") {
      if (value.empty() || value == "pipewire:") {
        *error = "--input needs a device, a file, test or pipewire:NODE";
        return false;
      }
      SetInput(value, options);
    } else if (option == "--size") {
      if (!ParseSize(value, &options->width, &options->height)) {
        *error = "--size takes WIDTHxHEIGHT, both even, such as 1280x720, not '" + value + "'";
        return false;
      }
    } else if (option == "--fps") {
      if (!ParseInt(value, 1, kHighestRate, &options->fps)) {
        *error =
            "--fps takes a whole number of frames a second from 1 to 1000, not '" + value + "'";
        return false;
      }
    } else if (option == "--name") {
      if (value.empty()) {
        *error = "--name cannot be empty";
        return false;
      }
      options->name = value;
    } else if (!SetSink(value, options)) {
      *error = "--sink takes pipewire or v4l2:/dev/videoN, not '" + value + "'";
      return false;
    }
  }
  // Its own node as its input would feed its frames back to itself.
  if (options->inputKind == InputKind::kPipeWire && options->sinkKind == SinkKind::kPipeWire &&
      options->input == options->name) {
    *error = "--input pipewire:" + options->input + " is this camera itself (see --name)";
    return false;
  }
  return true;
}

}  // namespace vxa::camera
