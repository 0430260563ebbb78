/*
 * Turns the command line into options, one argument at a time from left to right. A name is
 * checked against the known ones, its value is taken from the next argument, and the branch for
 * that name converts and stores it. The first bad argument ends the reading, and options stored
 * before it keep their new values. Rules that span two options are checked after the loop, when
 * the order of arguments no longer matters.
 */
#include "tools/host_simulator/Arguments.h"

#include <cstdlib>

namespace vxa::simulator {
namespace {

constexpr int kMaxFrames = 1000000;
constexpr int kMaxSide = 8192;
constexpr int kMinSide = 16;
constexpr int kMaxFps = 1000;

// The whole text must be a base-ten number within the two limits, both included; |value| is
// written only on success. A number too big for a long comes back from strtol as the largest or
// smallest long, which lies outside the ranges used here and is refused like any other.
bool ParseInt(const char* text, int low, int high, int* value) {
  // For empty text strtol returns 0 with |end| on the terminator, so without this test an empty
  // value would pass as 0 wherever 0 is allowed, as for --fps.
  if (*text == '\0') return false;
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  // Anything left after the digits refuses the text: "30fps" stops at the "f".
  if (*end != '\0' || parsed < low || parsed > high) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Splits at the first "x", so "640x480x2" leaves "480x2" as the height, which ParseInt refuses. A
// missing side is empty text and fails there too. The options change only once both sides have
// passed, so a bad size never leaves a new width beside an old height.
bool ParseSize(const std::string& text, Options* options) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int width = 0;
  int height = 0;
  if (!ParseInt(text.substr(0, x).c_str(), kMinSide, kMaxSide, &width) ||
      !ParseInt(text.substr(x + 1).c_str(), kMinSide, kMaxSide, &height)) {
    return false;
  }
  // Both YUV formats share chroma between pixel pairs.
  if (width % 2 != 0 || height % 2 != 0) return false;
  options->width = width;
  options->height = height;
  return true;
}

}  // namespace

const char kUsage[] =
    "usage: host_simulator [--input FILE] [--frames N] [--size WxH] [--format nv12|yuy2]\n"
    "                      [--fps N] [--library DIR] [--out DIR] [--picture FILE]\n"
    "                      [--settings demo|keep|framing|colour] [--faces finder|truth]\n"
    "Runs a clip through the library loaded from DIR as a video host does and\n"
    "writes frames, frames.jsonl and contact-sheet.png into the output folder\n"
    "(default: host-simulator-out in the working folder). DIR defaults to the\n"
    "library installed with the program.\n"
    "With --settings demo (the default) it switches the stored settings during the\n"
    "clip: framing, background colour, image (--picture, or a landscape it makes),\n"
    "blur, then off; framing or colour stores that effect for the whole clip; keep\n"
    "changes nothing. It puts back what was stored before at the end.\n"
    "The built-in clip's faces come from the host-side face finder on its pictures\n"
    "where this build has one, else (and with --faces truth) from the clip itself.\n";

// An option given twice keeps its last value, since each branch simply stores over the one before.
bool ParseArguments(int argc, const char* const* argv, Options* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Help does not end the reading: the arguments after it are still checked, and a bad one still
    // makes the call fail.
    if (name == "--help" || name == "-h") {
      options->showHelp = true;
      continue;
    }
    // Tested before a value is looked for, so an unknown name at the very end is reported as
    // unknown and not as lacking a value. A new option needs its name here as well as a branch
    // below.
    const bool known = name == "--input" || name == "--frames" || name == "--size" ||
                       name == "--format" || name == "--fps" || name == "--library" ||
                       name == "--settings" || name == "--out" || name == "--picture" ||
                       name == "--faces";
    if (!known) {
      *error = "unknown argument '" + name + "' (see --help)";
      return false;
    }
    if (i + 1 >= argc) {
      *error = name + " needs a value";
      return false;
    }
    // Steps |i| past the value, so the loop goes on with the next name. The value is taken as it
    // stands, even if it begins with dashes.
    const std::string value = argv[++i];
    if (name == "--input") {
      if (value.empty()) {
        *error = "--input needs a file name";
        return false;
      }
      options->inputPath = value;
    } else if (name == "--frames") {
      if (!ParseInt(value.c_str(), 1, kMaxFrames, &options->frames)) {
        *error = "--frames takes a whole number from 1 to " + std::to_string(kMaxFrames) +
                 ", not '" + value + "'";
        return false;
      }
    } else if (name == "--size") {
      if (!ParseSize(value, options)) {
        *error = "--size takes WxH with even sides from " + std::to_string(kMinSide) + " to " +
                 std::to_string(kMaxSide) + ", not '" + value + "'";
        return false;
      }
    } else if (name == "--format") {
      if (value == "nv12") {
        options->format = PixelFormat::kNv12;
      } else if (value == "yuy2") {
        options->format = PixelFormat::kYuy2;
      } else {
        *error = "--format takes nv12 or yuy2, not '" + value + "'";
        return false;
      }
    } else if (name == "--fps") {
      if (!ParseInt(value.c_str(), 0, kMaxFps, &options->fps)) {
        *error = "--fps takes a whole number from 0 to " + std::to_string(kMaxFps) + ", not '" +
                 value + "'";
        return false;
      }
    } else if (name == "--library") {
      if (value.empty()) {
        *error = "--library needs a folder";
        return false;
      }
      options->libraryDir = value;
    } else if (name == "--picture") {
      if (value.empty()) {
        *error = "--picture needs a file name";
        return false;
      }
      options->picturePath = value;
    } else if (name == "--settings") {
      if (value == "keep") {
        options->settings = SettingsPlan::kKeep;
      } else if (value == "framing") {
        options->settings = SettingsPlan::kFraming;
      } else if (value == "colour" || value == "color") {
        options->settings = SettingsPlan::kColour;
      } else if (value == "demo") {
        options->settings = SettingsPlan::kDemo;
      } else {
        *error = "--settings takes keep, framing, colour or demo, not '" + value + "'";
        return false;
      }
    } else if (name == "--faces") {
      if (value == "finder") {
        options->faces = FaceSource::kFinder;
      } else if (value == "truth") {
        options->faces = FaceSource::kTruth;
      } else {
        *error = "--faces takes finder or truth, not '" + value + "'";
        return false;
      }
    } else {
      // Of the known names only --out is left by now. A name added to the list above without a
      // branch of its own would land here and set the output folder.
      if (value.empty()) {
        *error = "--out needs a folder";
        return false;
      }
      options->outDir = value;
    }
  }
  // Has to wait for the end of the loop, as --faces and --input may come in either order.
  if (options->faces == FaceSource::kTruth && !options->inputPath.empty()) {
    *error = "--faces truth needs the built-in clip: " + options->inputPath + " has no truth";
    return false;
  }
  return true;
}

}  // namespace vxa::simulator
