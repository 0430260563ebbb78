#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_OPTIONS_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::enginecheck {

struct FrameSize {
  uint32_t width;
  uint32_t height;
};

struct Options {
  std::string framingPath;  // UTF-8; empty: not checked.
  std::string backgroundPath;
  std::vector<FrameSize> sizes;   // Defaults to 1280x720 and 1920x1080.
  std::vector<uint32_t> fourccs;  // The background engine's; defaults to NV12 and YUY2.
  int frames = 300;               // Timed Process calls per format.
  int timeLimitSeconds = 20;      // For any one call.
  std::string jsonPath;
  std::string reportPath;
  bool help = false;
  std::vector<std::string> given;  // The command line as given, for the report.
  // Set in the process that runs one engine for the checker (hidden options).
  std::string channel;  // Where its messages go.
  bool strip = false;   // Also the pictures for the report.
};

// False with a one-line |error| on a bad command line.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, std::string* error);
const char* UsageText();

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_OPTIONS_H_
