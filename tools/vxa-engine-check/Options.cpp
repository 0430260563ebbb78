/*
 * Turns the argument list into Options, or into a one-line error at the first argument that does
 * not fit. ParseOptions walks the list once, hands sizes and numbers to ParseSize and ParseCount,
 * then checks the arguments against each other and fills in defaults. The same parser serves the
 * checker and the process that runs one engine for it, told apart by a non-empty channel. After a
 * failure the Options may be half filled.
 */
#include "tools/vxa-engine-check/Options.h"

#include <cstdio>

#include "VXASolution.h"
#include "tools/vxa-engine-check/ChildProcess.h"

namespace vxa::enginecheck {
namespace {

// The error text for --size in ParseOptions spells this limit out, so the two change together.
constexpr uint32_t kMaxSide = 8192;

bool ParseSize(const std::string& text, FrameSize* size) {
  unsigned width = 0;
  unsigned height = 0;
  char end = 0;
  // The trailing %c catches leftovers: "1280x720" converts two items and passes, "1280x720p"
  // converts three and "1280" one, and both are refused.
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
         "                        [--report FILE.html] [--time-limit SECONDS]\n"
         "Loads each engine library as VXASolution loads it and checks it keeps the engine\n"
         "contract. Sizes default to 1280x720 and 1920x1080; formats (background engine;\n"
         "framing always gets NV12) to nv12 and yuy2; --frames (timed frames per format)\n"
         "to 300. Each engine runs in a process of its own; a call that takes longer\n"
         "than --time-limit (default 20 s) ends it and fails. Exit status 0 when no\n"
         "check fails, 1 when one does, 2 when the command line is wrong or the\n"
         "results cannot all be written.\n";
}

// A whole number from |low| to |high|.
bool ParseCount(const std::string& text, int low, int high, int* count) {
  int value = 0;
  char end = 0;
  // As in ParseSize, one item too many means trailing text: "300" converts one, "300x" two. The
  // target is written only on success, so a refused value leaves the default in place.
  if (std::sscanf(text.c_str(), "%d%c", &value, &end) != 1 || value < low || value > high)
    return false;
  *count = value;
  return true;
}

bool ParseOptions(const std::vector<std::string>& arguments, Options* options, std::string* error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    // Help wins at once: later arguments are not looked at, and neither the demand for an engine
    // nor the defaults below apply.
    if (name == "--help" || name == "-h") {
      options->help = true;
      return true;
    }
    if (name == "--strip") {
      options->strip = true;
      continue;
    }
    // The chain below ends in a plain else that takes --report, so a name added here needs a
    // branch of its own or its value becomes the report path.
    const bool takesValue = name == "--framing" || name == "--background" || name == "--size" ||
                            name == "--format" || name == "--frames" || name == "--json" ||
                            name == "--report" || name == "--time-limit" || name == kChannelOption;
    if (!takesValue) {
      *error = "unknown argument " + name;
      return false;
    }
    if (i + 1 >= arguments.size()) {
      *error = name + " needs a value";
      return false;
    }
    // The next argument is taken as the value whatever it looks like: "--json --report" names a
    // JSON file "--report".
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
      // Sizes and formats add up when repeated, duplicates included, while for the other options
      // the last value wins.
      options->sizes.push_back(size);
    } else if (name == "--format") {
      if (value != "nv12" && value != "yuy2") {
        *error = "--format is nv12 or yuy2: " + value;
        return false;
      }
      options->fourccs.push_back(value == "nv12" ? kVxaFourccNv12 : kVxaFourccYuy2);
    } else if (name == "--frames") {
      if (!ParseCount(value, 10, 100000, &options->frames)) {
        *error = "--frames wants a number from 10 to 100000: " + value;
        return false;
      }
    } else if (name == "--time-limit") {
      if (!ParseCount(value, 1, 3600, &options->timeLimitSeconds)) {
        *error = "--time-limit wants seconds from 1 to 3600: " + value;
        return false;
      }
    } else if (name == kChannelOption) {
      options->channel = value;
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
  if (!options->channel.empty() && !options->framingPath.empty() &&
      !options->backgroundPath.empty()) {
    *error = "one engine per process";
    return false;
  }
  options->given = arguments;
  // The report needs the pictures, so asking for one implies them. The copy in |given| was taken
  // from the raw arguments and does not show this.
  if (!options->reportPath.empty()) options->strip = true;
  // Defaults come after the loop so that given values replace them: a lone "--size 640x480" leaves
  // one size, not three.
  if (options->sizes.empty()) options->sizes = {{1280, 720}, {1920, 1080}};
  if (options->fourccs.empty()) options->fourccs = {kVxaFourccNv12, kVxaFourccYuy2};
  return true;
}

}  // namespace vxa::enginecheck
