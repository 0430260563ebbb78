/*
 * Plans which settings are stored at which frame, and which frames to sample so that each stretch
 * of the plan is seen. It also turns stored solution bits into the engine they ask for and into
 * words for the output.
 */
#include "tools/host_simulator/SettingsSchedule.h"

#include <algorithm>

#include "toolkit/geometry/SettingsWords.h"

namespace vxa::simulator {

const char* EngineName(Engine engine) {
  switch (engine) {
    case Engine::kFraming:
      return "framing";
    case Engine::kBackground:
      return "background";
    case Engine::kNone:
      break;
  }
  return "none";
}

const char* BackgroundModeName(uint32_t solution) {
  return geometry::BackgroundModeWord(DecodeSolutionBits(solution).backgroundMode);
}

Engine EngineForSolution(uint32_t solution) {
  const FeatureSelection wanted = DecodeSolutionBits(solution);
  const bool framing = wanted.framingWanted;
  const bool background = wanted.backgroundMode != kBackgroundOff;
  // Equal flags mean both or neither were asked for, and either way no single engine is named.
  if (framing == background) return Engine::kNone;
  return framing ? Engine::kFraming : Engine::kBackground;
}

// Integer percentages of the run: 200 frames give steps at 0, 80, 110, 140 and 170.
std::vector<ScheduleStep> LiveSchedule(int frames) {
  return {
      {0, "framing", kSolutionFraming},
      {frames * 40 / 100, "background colour", kSolutionColor},
      {frames * 55 / 100, "background image", kSolutionImage},
      {frames * 70 / 100, "background blur", kSolutionEffect},
      {frames * 85 / 100, "off", kSolutionOff},
  };
}

std::vector<ScheduleStep> FixedSchedule(const char* label, uint32_t solution) {
  return {{0, label, solution}};
}

std::vector<int> SampleFrames(const std::vector<ScheduleStep>& schedule, int frames) {
  std::vector<int> samples;
  if (schedule.size() < 2) {
    const int count = std::min(frames, 12);
    // Takes the middle of equal parts: 120 frames give 5, 15 and so on to 115. Zero frames skip
    // the loop, and so the division by zero.
    for (int k = 0; k < count; ++k) samples.push_back(frames * (2 * k + 1) / (2 * count));
    return samples;
  }
  for (size_t i = 0; i < schedule.size(); ++i) {
    const int start = schedule[i].frame;
    const int end = i + 1 < schedule.size() ? schedule[i + 1].frame : frames;
    // In very short runs several steps can start on the same frame, leaving empty stretches.
    if (end <= start) continue;
    const int count = i == 0 ? 4 : 2;  // Framing needs more to show the crop moving.
    for (int k = 0; k < count; ++k)
      samples.push_back(start + (end - start) * (k + 1) / (count + 1));
  }
  // Short stretches can yield a frame twice; the samples ascend, so duplicates are neighbours, as
  // unique needs.
  samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
  return samples;
}

}  // namespace vxa::simulator
