/*
 * Turns the command line into options in one pass from left to right. Each name is checked against
 * the known ones, its value is taken from the next argument, and a branch for that name checks and
 * stores it. Numbers and sizes go through two helpers that leave their target alone on failure.
 * The first bad argument ends the pass with a message, and what earlier arguments stored stays in
 * the options.
 */
#include "tools/host_simulator/Arguments.h"

#include <cstdlib>

namespace vxa::simulator {
namespace {

constexpr int kMaxFrames = 1000000;
constexpr int kMaxSide = 8192;
constexpr int kMinSide = 16;
constexpr int kMaxFps = 1000;

// Accepts a decimal number only when strtol used up the whole text and the result lies from low to
// high, both included. A number too large for a long comes back as the largest or smallest long,
// which the range check then refuses.
bool ParseInt(const char* text, int low, int high, int* value) {
  // Without this test an empty text would parse as 0 with nothing left over, and --fps would take
  // it.
  if (*text == '\0') return false;
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (*end != '\0' || parsed < low || parsed > high) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Splits at the first 'x', so in "640x480x2" the second part is "480x2", which fails because a
// character is left over.
bool ParseSize(const std::string& text, Options* options) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // Both sides are held in locals until every check has passed, so a bad height cannot leave a new
  // width in the options.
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
    "                      [--fps N] [--library DIR] [--settings keep] [--out DIR]\n"
    "                      [--picture FILE]\n"
    "Runs a clip through the library loaded from DIR as a video host does and\n"
    "writes frames, frames.jsonl and contact-sheet.png into the output folder\n"
    "(default: host-simulator-out in the working folder). DIR defaults to the\n"
    "library installed with the program.\n"
    "Unless --settings keep is given, it switches the stored settings during the\n"
    "clip: framing, background colour, image (--picture, or a landscape it makes),\n"
    "blur, then off, and puts back what was stored before at the end.\n";

bool ParseArguments(int argc, const char* const* argv, Options* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Help does not end the pass: a bad argument after it still makes the call fail.
    if (name == "--help" || name == "-h") {
      options->showHelp = true;
      continue;
    }
    // Checked before the value is looked for, so a misspelt last argument is reported as unknown
    // and not as lacking a value. A name added here also needs a branch below, or it would fall
    // into the last one and be stored as the output folder.
    const bool known = name == "--input" || name == "--frames" || name == "--size" ||
                       name == "--format" || name == "--fps" || name == "--library" ||
                       name == "--settings" || name == "--out" || name == "--picture";
    if (!known) {
      *error = "unknown argument '" + name + "' (see --help)";
      return false;
    }
    if (i + 1 >= argc) {
      *error = name + " needs a value";
      return false;
    }
    // The next argument is the value whatever it looks like, so "--out --fps" names a folder
    // called "--fps".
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
      if (value != "keep") {
        *error = "--settings takes keep, not '" + value + "'";
        return false;
      }
      options->keepSettings = true;
    } else {
      // Only --out is left by now, since every other known name has its own branch above.
      if (value.empty()) {
        *error = "--out needs a folder";
        return false;
      }
      options->outDir = value;
    }
  }
  return true;
}

}  // namespace vxa::simulator
