/*
 * Turns a "set" request into one stored value, and stored values into text for display. RunSet
 * checks the name and value first, then takes the change lock, and only then writes. Color and
 * image each have a value of their own that is simply replaced, while framing and background share
 * the "Solution" number, so WriteSolutionBits must read, merge and write it back under that lock.
 * Problems travel as returned text: an empty string means the value was written, and exceptions
 * from the writer are turned into text as well.
 */
#include "toolkit/settings/SettingsCommands.h"

#include <cstdio>
#include <exception>

#include "settings/SettingsContract.h"
#include "toolkit/settings/SettingsWriter.h"
#include "toolkit/settings/StoredSettings.h"
#include "toolkit/settings/ToolPlatform.h"
#include "toolkit/system/RegularFile.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::tools {
namespace {

// Room for the terminator the path is stored with.
constexpr size_t kMaxImagePathUnits = kImagePathUnits - 1;

// Indexed directly by the background mode, in both directions: SolutionWord searches it and the
// describing functions look words up in it. Its order must therefore follow the mode numbers from
// kBackgroundOff to kBackgroundImage, and a new mode needs its word here.
const char* const kBackgroundNames[] = {"off", "blur", "color", "image"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Shifts in four bits per digit, so red ends up in bits 16 to 23 and blue in the lowest byte:
// "#00FF80" gives 0x0000FF80. After a bad digit |color| holds a partial number, so it counts only
// when the result is true.
bool ParseColor(const std::string& text, uint32_t* color) {
  if (text.size() != 7 || text[0] != '#') return false;
  *color = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    *color = (*color << 4) | static_cast<uint32_t>(digit);
  }
  return true;
}

std::string ColorText(uint32_t color) {
  // Exactly "#", six digits and the terminator. The mask below keeps it to that, so a stored
  // 0x12345678 shows as "#345678".
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color & 0xFFFFFF));
  return text;
}

// The path as one line of text: control characters (a newline that would
// forge a line, a terminal escape) are shown as \xNN.
std::string ShownPath(const std::u16string& path) {
  if (path.empty()) return "(none)";
  std::u16string printable;
  for (char16_t unit : path) {
    // The second range is DEL and the C1 controls, which some terminals obey like escape
    // sequences. Every unit caught here is below 0xA0, so two hexadecimal digits are enough.
    if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(unit));
      printable.append(escaped, escaped + std::char_traits<char>::length(escaped));
    } else {
      printable.push_back(unit);
    }
  }
  return Utf8FromUtf16(printable);
}

// "Solution" as it is, with |mask| replaced by |bits|; the caller holds the
// change lock. Empty, or why nothing was written.
std::string WriteSolutionBits(uint32_t mask, uint32_t bits, std::string* warning) {
  uint32_t current = 0;
  std::string error;
  // Stopping here matters: going on with a zero that was never read would wipe the bits outside
  // |mask|. A missing key or value is no failure and starts from 0.
  if (!ReadStoredSolution(&current, &error)) return error;
  // For example, current 0101 with mask 0100 and bits 0000 gives 0001: the masked bit is cleared
  // and the others stay.
  const uint32_t next = (current & ~mask) | bits;
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, next);
  // Judged on the merged number, not on the request, so turning framing on can warn about a
  // background chosen earlier.
  const FeatureSelection wanted = DecodeSolutionBits(next);
  if (wanted.framingWanted && wanted.backgroundMode != kBackgroundOff) {
    *warning = "framing and background are both on now; the library does neither until one is off";
  } else if (wanted.backgroundMode == kBackgroundImage) {
    SettingsView stored;
    // The number is already written by now, so a failed read only loses the warning and does not
    // turn the result into an error.
    if (ReadStoredSettings(&stored, &error) && stored.imagePath.empty())
      *warning = "no picture is set for the background; 'set image PATH' names one";
  }
  return "";
}

// The bits "set framing|background WORD" asks for, or false.
bool SolutionWord(const std::string& name, const std::string& word, uint32_t* mask,
                  uint32_t* bits) {
  // Any word but "on" leaves |bits| at 0, "off" and nonsense alike; only the return value tells
  // them apart.
  if (name == "framing") {
    *mask = kFramingBit;
    *bits = word == "on" ? kFramingBit : 0;
    return word == "on" || word == "off";
  }
  // Walks the modes as consecutive numbers, so the first and last constants have to enclose all
  // the words in the table.
  for (uint32_t mode = kBackgroundOff; mode <= kBackgroundImage; ++mode) {
    if (word == kBackgroundNames[mode]) {
      *mask = kBackgroundModeMask;
      *bits = EncodeSolutionBits({false, mode});
      return true;
    }
  }
  return false;
}

bool IsAbsolutePath(const std::u16string& path) {
#if defined(_WIN32)
  const auto separator = [](char16_t unit) { return unit == u'\\' || unit == u'/'; };
  // The separator after the colon is required because "C:bg.png" is relative to the current folder
  // of that drive.
  const bool drive =
      path.size() >= 3 &&
      ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
      path[1] == u':' && separator(path[2]);
  // Accepts "\\server\..." but not the device forms "\\.\" and "\\?\", which the test of the third
  // unit keeps out.
  const bool share = path.size() >= 3 && separator(path[0]) && separator(path[1]) &&
                     !separator(path[2]) && path[2] != u'.' && path[2] != u'?';
  return drive || share;
#else
  return !path.empty() && path[0] == u'/';
#endif
}

// Why |path| cannot be the background picture, or empty.
// Why |path| (absolute) is not a regular file the library could read, or
// empty. Opens nothing, so a FIFO or a pipe cannot make the tool wait.
std::string FileTypeProblem(const std::u16string& path) {
  const FileType type = FileTypeOf(path);
  if (type.kind == FileKind::kRegular) return "";
  const std::string shown = Utf8FromUtf16(path);
  if (type.kind == FileKind::kMissing) return shown + ": " + type.reason;
  return shown + " is not a regular file (a folder, a FIFO or a device never is a picture)";
}

// Reports the first problem found, going from the text alone to the file system. The order counts:
// FileTypeProblem expects an absolute path and quotes it unescaped, so a newline has to be refused
// before it is reached.
std::string ImagePathProblem(const std::u16string& path) {
  if (path.empty()) return "the image path is empty";
  for (char16_t unit : path) {
    if (unit < 0x20 || unit == 0x7F) return "the image path holds a control character";
  }
  if (path.front() == u' ' || path.back() == u' ')
    return "the image path starts or ends with a blank";
  // Counts UTF-16 units, not characters, so one outside the basic plane takes two. A longer path
  // would not fit the buffer KeyReader::ReadText fills and would read back as no path.
  if (path.size() > kMaxImagePathUnits) {
    return "the image path is " + std::to_string(path.size()) + " UTF-16 units long; at most " +
           std::to_string(kMaxImagePathUnits) + " fit";
  }
  if (!IsAbsolutePath(path)) {
    return "the image path must be absolute (each host would read a relative one from its own "
           "working folder)";
  }
  return FileTypeProblem(path);
}

}  // namespace

std::string DescribeOnOneLine(const SettingsView& view) {
  const FeatureSelection wanted = DecodeSolutionBits(view.solution);
  return std::string("framing ") + (wanted.framingWanted ? "on" : "off") + ", background " +
         kBackgroundNames[wanted.backgroundMode] + ", color " + ColorText(view.color) + ", image " +
         ShownPath(view.imagePath);
}

std::string DescribeOnLines(const SettingsView& view) {
  const FeatureSelection wanted = DecodeSolutionBits(view.solution);
  char solution[16];
  std::snprintf(solution, sizeof solution, "0x%08X", static_cast<unsigned>(view.solution));
  return std::string("solution: ") + solution +
         "\nframing: " + (wanted.framingWanted ? "on" : "off") +
         "\nbackground: " + kBackgroundNames[wanted.backgroundMode] +
         "\ncolor: " + ColorText(view.color) + "\nimage: " + ShownPath(view.imagePath) + "\n";
}

// Only framing and background can set |warning|; for the other names it is left as it was. The try
// block covers the lock too, since on POSIX taking it creates the settings folder, which can
// throw.
std::string RunSet(const std::vector<std::string>& words, std::string* warning) {
  if (words.size() != 2) return "set takes a name and a value, e.g. 'set framing on'";
  const std::string& name = words[0];
  const std::string& value = words[1];
  try {
    // Checked before the lock is taken: a refused value waits for nobody.
    uint32_t mask = 0;
    uint32_t bits = 0;
    uint32_t color = 0;
    std::u16string path;
    if (name == "framing" || name == "background") {
      if (!SolutionWord(name, value, &mask, &bits)) {
        return name == "framing"
                   ? "framing is 'on' or 'off', not '" + value + "'"
                   : "background is 'off', 'blur', 'color' or 'image', not '" + value + "'";
      }
    } else if (name == "color") {
      if (!ParseColor(value, &color))
        return "color is '#RRGGBB' in hexadecimal, not '" + value + "'";
    } else if (name == "image") {
      if (!ArgumentAsPath(value, &path)) return "the image path is not valid UTF-8";
      const std::string problem = ImagePathProblem(path);
      if (!problem.empty()) return problem;
    } else {
      return "unknown setting '" + name + "': framing, background, color or image";
    }

    // Released by its destructor on each way out, exceptions included, so it stays held through
    // the read and write in WriteSolutionBits.
    SettingsChangeLock lock;
    std::string error;
    if (!lock.Acquire(&error)) return error;
    if (name == "color") {
      WriteDwordValue(kBackgroundKeyPath, kColorValue, color);
    } else if (name == "image") {
      WriteStringValue(kBackgroundKeyPath, kImagePathValue, path, true);
    } else {
      return WriteSolutionBits(mask, bits, warning);
    }
    return "";
  } catch (const std::exception& error) {
    return error.what();
  }
}

}  // namespace vxa::tools
