#ifndef VXA_TOOLS_VXA_CAMERA_EXITCODES_H_
#define VXA_TOOLS_VXA_CAMERA_EXITCODES_H_

// What vxa-camera's exit status tells a service manager or a script.

namespace vxa::camera {

enum ExitCode : int {
  kExitClean = 0,     // Ended by SIGINT/SIGTERM, or a file input came to its end.
  kExitFailure = 1,   // The pipeline failed: plugin, library, a stream error.
  kExitUsage = 2,     // The command line is wrong.
  kExitNoInput = 3,   // The camera, file or PipeWire camera is not there.
  kExitNoOutput = 4,  // PipeWire is not running, or the v4l2 sink is no loopback device.
};

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_EXITCODES_H_
