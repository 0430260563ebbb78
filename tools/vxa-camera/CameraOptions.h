#ifndef VXA_TOOLS_VXA_CAMERA_CAMERAOPTIONS_H_
#define VXA_TOOLS_VXA_CAMERA_CAMERAOPTIONS_H_

// vxa-camera's command line:
//   vxa-camera [--input DEVICE|FILE|test|pipewire:NODE] [--size WxH] [--fps N]
//              [--name NAME] [--sink pipewire|v4l2:/dev/videoN]

#include <string>
#include <vector>

namespace vxa::camera {

enum class InputKind {
  kFirstCamera,  // No --input: the first V4L2 capture device.
  kV4l2Device,   // A path below /dev.
  kPipeWire,     // "pipewire:NODE": a camera another program offers on PipeWire.
  kFile,         // Anything else: a video or picture file.
  kTestCard,     // "test": the built-in test card.
};

enum class SinkKind { kPipeWire, kV4l2Loopback };

struct CameraOptions {
  InputKind inputKind = InputKind::kFirstCamera;
  std::string input;  // The device, file or node; empty for the others.
  // 0: as the input gives it (the test card: 1280x720 at 30).
  int width = 0;
  int height = 0;
  int fps = 0;
  std::string name = "VXASolution camera";
  SinkKind sinkKind = SinkKind::kPipeWire;
  std::string sinkDevice;  // For kV4l2Loopback.
  bool help = false;
};

extern const char kCameraUsage[];

// Parses |arguments| (the program name left off). On a mistake returns false
// with a one-line reason in |error|.
bool ParseCameraOptions(const std::vector<std::string>& arguments, CameraOptions* options,
                        std::string* error);

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_CAMERAOPTIONS_H_
