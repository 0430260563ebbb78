/*
 * Prints the closing report of a run from its frame records. The engine switches, the median time
 * and the settings reached are worked out here, while the remaining figures come from one
 * FiguresOf call; the lines that need the clip's truth are split off, since they may not apply.
 */
#include "tools/host_simulator/RunSummary.h"

#include <algorithm>
#include <cstdint>

#include "tools/host_simulator/FrameFigures.h"

namespace vxa::simulator {
namespace {

// The figures only the built-in clip's truth gives.
void PrintTruth(std::FILE* out, const RunFigures& figures, bool facesFound) {
  // Without truth the counts below would print as zeros and read like a perfect result, so one
  // line stands in for them.
  if (figures.truthFrames == 0) {
    std::fprintf(out, "truth: none (only the built-in clip knows its figures)\n");
    return;
  }
  std::fprintf(out,
               "faces from the %s against the drawn heads: false faces %d (after the first %d "
               "frames: %d), missed heads %d (after the first %d frames: %d)\n",
               facesFound ? "face finder" : "clip itself", figures.falseFaces, kSettlingFrames,
               figures.falseFacesSettled, figures.missedHeads, kSettlingFrames,
               figures.missedHeadsSettled);
  // Truth alone is not enough for the mask figures: they also need colour frames.
  if (figures.maskFrames == 0) {
    std::fprintf(out, "mask against the drawn figures: no colour frames\n");
    return;
  }
  std::fprintf(out,
               "mask against the drawn figures: %d colour frames, IoU median %.3f, worst %.3f "
               "(frame %d), frames with a ghost: %d\n",
               figures.maskFrames, figures.medianMaskIoU, figures.worstMaskIoU,
               figures.worstMaskFrame, figures.ghostFrames);
}

}  // namespace

void PrintSummary(std::FILE* out, const Options& options, const std::vector<ScheduleStep>& schedule,
                  const std::vector<FrameRecord>& records, bool engineSeen, bool facesFound,
                  const std::string& sheetPath) {
  std::string switches;
  int switchCount = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    // Only the first record of each stretch is listed. Engines framing, framing, none, background
    // give three entries but two switches, because the engine a run starts with is not a switch.
    if (i > 0 && records[i].engine == records[i - 1].engine) continue;
    if (i > 0) ++switchCount;
    switches += std::string(i > 0 ? ", " : "") + EngineName(records[i].engine) + " from frame " +
                std::to_string(records[i].frame);
  }
  std::vector<int64_t> times;
  times.reserve(records.size());
  for (const FrameRecord& record : records) times.push_back(record.processMicroseconds);
  std::sort(times.begin(), times.end());
  // For an even count this is the upper of the two middle values: 10, 20, 30 and 40 give 30.
  const int64_t median = times.empty() ? 0 : times[times.size() / 2];
  const RunFigures figures = FiguresOf(records);
  // The temporary string behind the fps text lives until this whole call ends, so its c_str()
  // stays valid.
  std::fprintf(out, "frames: %zu, %s %dx%d, %s\n", records.size(),
               options.format == PixelFormat::kNv12 ? "NV12" : "YUY2", options.width,
               options.height,
               options.fps > 0 ? (std::to_string(options.fps) + " fps").c_str() : "unpaced");
  std::string written;
  for (const ScheduleStep& step : schedule) {
    // Steps the run did not reach are left out: with 100 records, a step at frame 100 is not
    // listed. Stopping at the first such step relies on the schedule being in frame order.
    if (step.frame >= static_cast<int>(records.size())) break;
    written += std::string(written.empty() ? "" : ", ") + step.label + " at frame " +
               std::to_string(step.frame);
  }
  std::fprintf(out, "settings: %s\n", written.empty() ? "kept as stored" : written.c_str());
  std::fprintf(out, "engine switches %s: %d (%s)\n",
               engineSeen ? "seen" : "by settings (these engines do not say which ran)",
               switchCount, switches.c_str());
  // The casts match %lld on platforms where int64_t is a plain long.
  std::fprintf(out, "time per frame through the library: median %lld us, worst %lld us\n",
               static_cast<long long>(median),
               static_cast<long long>(figures.worstProcessMicroseconds));
  std::fprintf(
      out, "framing: %d frames, zoom reversals per 100 frames: %.1f, faces cut by the crop: %d\n",
      figures.framingFrames, figures.zoomReversalsPer100, figures.facesCut);
  std::fprintf(out,
               "background: %d frames, a face replaced by the background: %d (colour: %d), "
               "worst with the picture: %lld us\n",
               figures.backgroundFrames, figures.facesReplaced, figures.facesReplacedColour,
               static_cast<long long>(figures.worstImageProcessMicroseconds));
  // kOnlyColourShare is a fraction, printed as a percentage.
  std::fprintf(out, "colour mode: %d frames, with only the colour (under %.0f%% kept): %d\n",
               figures.colourFrames, 100 * kOnlyColourShare, figures.onlyColourFrames);
  PrintTruth(out, figures, facesFound);
  std::fprintf(out, "contact sheet: %s\n", sheetPath.c_str());
}

}  // namespace vxa::simulator
