#ifndef VXA_TOOLS_HOST_SIMULATOR_ARGUMENTS_H_
#define VXA_TOOLS_HOST_SIMULATOR_ARGUMENTS_H_

#include <string>

#include "toolkit/pictures/YuvFrame.h"

namespace vxa::simulator {

// Which settings a run stores: the demo's switches during the clip, nothing
// (what is stored stays), or one effect for the whole clip.
enum class SettingsPlan { kDemo, kKeep, kFraming, kColour };

// Where the built-in clip's faces come from: the host-side face finder on
// its pictures, as on footage, or the clip's own exact boxes.
enum class FaceSource { kDefault, kFinder, kTruth };

struct Options {
  std::string inputPath;    // Empty: the built-in synthetic clip.
  std::string picturePath;  // The image step's picture; empty: one made to the frame's size.
  int frames = 240;
  int width = 640;
  int height = 480;
  PixelFormat format = PixelFormat::kNv12;
  int fps = 30;  // 0: as fast as the library goes.
  std::string libraryDir;
  SettingsPlan settings = SettingsPlan::kDemo;
  FaceSource faces = FaceSource::kDefault;  // The finder wherever this build has one.
  std::string outDir;
  bool showHelp = false;
};

extern const char kUsage[];

// Reads the command line over |options|, which holds the defaults. On a bad
// argument returns false with a one-line |error|.
bool ParseArguments(int argc, const char* const* argv, Options* options, std::string* error);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_ARGUMENTS_H_
