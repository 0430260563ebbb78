/*
 * Writes progress and results as text to a stream. ProgressLine returns to the start of the line
 * and overwrites it, remembering the last length so that leftovers can be blanked; off a terminal
 * its methods do nothing. PrintTable goes through the runs twice, first for the column width and
 * then to print, so the tables of all engines line up.
 */
#include "tools/vxa-engine-check/TerminalOutput.h"

#include <algorithm>

#if defined(_WIN32)
#include <io.h>
#define VXA_IS_TERMINAL(stream) (_isatty(_fileno(stream)) != 0)
#else
#include <unistd.h>
#define VXA_IS_TERMINAL(stream) (isatty(fileno(stream)) != 0)
#endif

namespace vxa::enginecheck {

ProgressLine::ProgressLine(std::FILE* stream)
    : stream_(stream), enabled_(VXA_IS_TERMINAL(stream)) {}

void ProgressLine::Show(int step, int steps, const std::string& what) {
  if (!enabled_) return;
  char head[32];
  std::snprintf(head, sizeof head, "[%d/%d] ", step, steps);
  std::string line = head + what;
  const size_t length = line.size();
  // Spaces cover the tail of a longer predecessor: after 20 characters, a line of 12 gets 8
  // spaces.
  if (length < shownLength_) line.append(shownLength_ - length, ' ');
  std::fprintf(stream_, "\r%s", line.c_str());
  std::fflush(stream_);
  // The length without the padding, since spaces leave nothing to erase.
  shownLength_ = length;
}

void ProgressLine::Clear() {
  if (!enabled_ || shownLength_ == 0) return;
  std::fprintf(stream_, "\r%s\r", std::string(shownLength_, ' ').c_str());
  std::fflush(stream_);
  shownLength_ = 0;
}

void PrintTable(std::FILE* stream, const std::vector<EngineRun>& runs) {
  // The length of the heading "check", the least the column can have.
  size_t titleWidth = 5;
  size_t figureWidth = 6;
  for (const EngineRun& run : runs) {
    for (const CheckResult& result : run.results) {
      titleWidth = std::max(titleWidth, result.title.size());
      figureWidth = std::max(figureWidth, result.figure.size());
    }
  }
  for (const EngineRun& run : runs) {
    std::fprintf(stream, "\n%s engine: %s\n", KindName(run.kind), run.path.c_str());
    std::fprintf(stream, "  %-*s  %-7s %s\n", static_cast<int>(titleWidth), "check", "verdict",
                 "figure");
    for (const CheckResult& result : run.results) {
      std::fprintf(stream, "  %-*s  %-7s %s\n", static_cast<int>(titleWidth), result.title.c_str(),
                   VerdictName(result.verdict), result.figure.c_str());
      if (result.verdict != Verdict::kPass) {
        // The empty string padded to the title width puts the arrow under the verdict column.
        std::fprintf(stream, "  %*s  -> %s\n", static_cast<int>(titleWidth), "",
                     result.advice.c_str());
      }
    }
  }
  std::fprintf(stream, "\n%s\n", CountsText(CountVerdicts(runs)).c_str());
}

}  // namespace vxa::enginecheck
