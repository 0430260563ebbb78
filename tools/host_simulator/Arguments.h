#ifndef VXA_TOOLS_HOST_SIMULATOR_ARGUMENTS_H_
#define VXA_TOOLS_HOST_SIMULATOR_ARGUMENTS_H_

#include <string>

#include "toolkit/pictures/YuvFrame.h"

namespace vxa::simulator {

struct Options {
  std::string inputPath;    // Empty: the built-in synthetic clip.
  std::string picturePath;  // The image step's picture; empty: one made to the frame's size.
  int frames = 240;
  int width = 640;
  int height = 480;
  PixelFormat format = PixelFormat::kNv12;
  int fps = 30;  // 0: as fast as the library goes.
  std::string libraryDir;
  bool keepSettings = false;
  std::string outDir;
  bool showHelp = false;
};

extern const char kUsage[];

// Reads the command line over |options|, which holds the defaults. On a bad
// argument returns false with a one-line |error|.
bool ParseArguments(int argc, const char* const* argv, Options* options, std::string* error);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_ARGUMENTS_H_
