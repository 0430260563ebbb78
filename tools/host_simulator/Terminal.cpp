/*
 * Draws a progress bar in place by returning to the start of the line with \r, and ends it with a
 * newline on Close. Whether the stream is a terminal is tested once, in the constructor, and both
 * methods obey the answer.
 */
#include "tools/host_simulator/Terminal.h"

#if defined(_WIN32)
#include <io.h>
#define VXA_IS_TERMINAL(stream) (_isatty(_fileno(stream)) != 0)
#else
#include <unistd.h>
#define VXA_IS_TERMINAL(stream) (isatty(fileno(stream)) != 0)
#endif

namespace vxa::simulator {
namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream, int total)
    : stream_(stream), total_(total > 0 ? total : 1), enabled_(VXA_IS_TERMINAL(stream)) {}

void ProgressBar::Update(int done) {
  if (!enabled_) return;
  const int filled = done * kBarWidth / total_;
  // With a total of 1000, counting up one by one redraws once per 25 steps; the last step redraws
  // regardless, so the printed count ends at the total.
  if (filled == shown_ && done != total_) return;
  shown_ = filled;
  char bar[kBarWidth + 1];
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  std::fprintf(stream_, "\r[%s] %d/%d", bar, done, total_);
  std::fflush(stream_);
}

void ProgressBar::Close() {
  if (enabled_ && shown_ >= 0) std::fprintf(stream_, "\n");
  shown_ = -1;
}

}  // namespace vxa::simulator
