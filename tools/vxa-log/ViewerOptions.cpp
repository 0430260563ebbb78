/*
 * Turns the argument list into a ViewerOptions, left to right, stopping at the first argument it
 * cannot take. Each call starts from the defaults, and a repeated option keeps its last value.
 * Options with a number read the following argument through ParseCount, each with its own limit.
 */
#include "tools/vxa-log/ViewerOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vxa::logviewer {

const char kViewerUsage[] =
    "usage: vxa-log [--all] [--count N] [--timeout SECONDS] [--queue N]\n"
    "Prints the VXASolution library's error lines from every process as they are\n"
    "written, each after the id of the process that wrote it. Ctrl+C stops.\n"
    "  --all        print every process's debug output, not only the library's\n"
    "  --count N    stop after N lines\n"
    "  --timeout S  stop after S seconds\n"
    "  --queue N    hold up to N lines while the output is slow (4096); lines\n"
    "               beyond are dropped and counted, never making a writer wait\n";

namespace {

// A whole positive decimal number no larger than |limit|.
bool ParseCount(const char* text, uint64_t limit, uint64_t* value) {
  // strtoull alone would skip blanks and accept a sign, turning "-1" into a huge number. Asking
  // for a first digit of 1 to 9 rules that out, and with it 0, an empty string and leading zeros.
  if (text == nullptr || *text < '1' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  // errno catches a number beyond 64 bits, and the end pointer catches trailing text such as
  // "10s".
  if (errno != 0 || *end != '\0' || parsed > limit) return false;
  *value = parsed;
  return true;
}

}  // namespace

bool ParseViewerOptions(int argc, const char* const* argv, ViewerOptions* options,
                        std::string* error) {
  *options = ViewerOptions{};
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    // Null after the last argument; ParseCount refuses it, so a closing "--count" gets its own
    // error.
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    uint64_t number = 0;
    if (argument == "--all") {
      options->allProcesses = true;
    } else if (argument == "--help" || argument == "-h") {
      options->showHelp = true;
    } else if (argument == "--count") {
      if (!ParseCount(next, std::numeric_limits<uint64_t>::max(), &number)) {
        *error = "--count needs a whole number of lines above 0";
        return false;
      }
      options->maxLines = number;
      ++i;
    } else if (argument == "--timeout") {
      // At most 4294967 seconds, so that the time in milliseconds still fits 32 bits.
      if (!ParseCount(next, std::numeric_limits<uint32_t>::max() / 1000, &number)) {
        *error = "--timeout needs a whole number of seconds above 0";
        return false;
      }
      options->timeoutSeconds = static_cast<uint32_t>(number);
      ++i;
    } else if (argument == "--queue") {
      if (!ParseCount(next, std::numeric_limits<uint32_t>::max(), &number)) {
        *error = "--queue needs a whole number of lines above 0";
        return false;
      }
      options->queueLines = static_cast<uint32_t>(number);
      ++i;
    } else {
      *error = "unknown argument '" + argument + "'";
      return false;
    }
  }
  return true;
}

}  // namespace vxa::logviewer
