/*
 * Turns command-line arguments into Options, stopping at the first one it cannot accept with a
 * message in |error|. ParseOptions walks names and their values, hands sizes to ParseSize and
 * fills in default sizes and formats after the loop. On failure |options| keeps what earlier
 * arguments set, so its contents count only after a true return. A true return can also mean help
 * was asked for, so look at |help| before using the paths.
 */
#include "tools/vxa-engine-check/Options.h"

#include <cstdio>

#include "VXASolution.h"

namespace vxa::enginecheck {
namespace {

constexpr uint32_t kMaxSide = 8192;

// The trailing %c catches leftovers: "1280x720" converts two items and passes, "1280x720p"
// converts three and "1280" one, and both are refused. |size| is written only on success.
bool ParseSize(const std::string& text, FrameSize* size) {
  unsigned width = 0;
  unsigned height = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%ux%u%c", &width, &height, &end) != 2) return false;
  // Even sides: both formats share chroma between pixel pairs.
  if (width < 16 || height < 16 || width > kMaxSide || height > kMaxSide || width % 2 ||
      height % 2) {
    return false;
  }
  *size = {width, height};
  return true;
}

}  // namespace

const char* UsageText() {
  return "usage: vxa-engine-check [--framing FILE] [--background FILE] [--size WxH]...\n"
         "                        [--format nv12|yuy2]... [--frames N] [--json FILE]\n"
         "                        [--report FILE.html]\n"
         "Loads each engine library as VXASolution loads it and checks it keeps the engine\n"
         "contract. Sizes default to 1280x720 and 1920x1080; formats (background engine;\n"
         "framing always gets NV12) to nv12 and yuy2; --frames (timed frames per format)\n"
         "to 300. Exit status 0 when no check fails.\n";
}

bool ParseOptions(const std::vector<std::string>& arguments, Options* options, std::string* error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name == "--help" || name == "-h") {
      // Returns at once, so later arguments go unread and neither engine path has to be given.
      options->help = true;
      return true;
    }
    // An option that takes a value must be named both here and in the chain below. One added only
    // here would fall through to the last branch and be stored as the report path.
    const bool takesValue = name == "--framing" || name == "--background" || name == "--size" ||
                            name == "--format" || name == "--frames" || name == "--json" ||
                            name == "--report";
    if (!takesValue) {
      *error = "unknown argument " + name;
      return false;
    }
    if (i + 1 >= arguments.size()) {
      *error = name + " needs a value";
      return false;
    }
    const std::string& value = arguments[++i];
    if (name == "--framing") {
      options->framingPath = value;
    } else if (name == "--background") {
      options->backgroundPath = value;
    } else if (name == "--size") {
      FrameSize size{};
      if (!ParseSize(value, &size)) {
        *error = "--size wants WIDTHxHEIGHT, even, 16 to 8192: " + value;
        return false;
      }
      options->sizes.push_back(size);
    } else if (name == "--format") {
      if (value != "nv12" && value != "yuy2") {
        *error = "--format is nv12 or yuy2: " + value;
        return false;
      }
      options->fourccs.push_back(value == "nv12" ? kVxaFourccNv12 : kVxaFourccYuy2);
    } else if (name == "--frames") {
      int frames = 0;
      char end = 0;
      if (std::sscanf(value.c_str(), "%d%c", &frames, &end) != 1 || frames < 10 ||
          frames > 100000) {
        *error = "--frames wants a number from 10 to 100000: " + value;
        return false;
      }
      options->frames = frames;
    } else if (name == "--json") {
      options->jsonPath = value;
    } else {
      options->reportPath = value;
    }
  }
  if (options->framingPath.empty() && options->backgroundPath.empty()) {
    *error = "give --framing FILE, --background FILE or both";
    return false;
  }
  // Defaults apply only when the option never appeared: a single --size 640x480 replaces both
  // default sizes instead of joining them. Repeated --size and --format options add up, while a
  // repeated path option keeps its last value.
  if (options->sizes.empty()) options->sizes = {{1280, 720}, {1920, 1080}};
  if (options->fourccs.empty()) options->fourccs = {kVxaFourccNv12, kVxaFourccYuy2};
  return true;
}

}  // namespace vxa::enginecheck
