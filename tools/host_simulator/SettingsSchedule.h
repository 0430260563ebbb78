#ifndef VXA_TOOLS_HOST_SIMULATOR_SETTINGSSCHEDULE_H_
#define VXA_TOOLS_HOST_SIMULATOR_SETTINGSSCHEDULE_H_

// When the simulator changes the stored settings during a clip, as an
// administrator would while a call is running.

#include <cstdint>
#include <vector>

#include "settings/SettingsContract.h"

namespace vxa::simulator {

enum class Engine { kNone, kFraming, kBackground };
const char* EngineName(Engine engine);

// The background mode in a "Solution" value: "blur", "color", "image" or
// "off".
const char* BackgroundModeName(uint32_t solution);

// Which engine the library runs for a "Solution" value: exactly one feature on.
Engine EngineForSolution(uint32_t solution);

struct ScheduleStep {
  int frame;          // Written just before this frame is processed.
  const char* label;  // What a person sees from here on.
  uint32_t solution;  // The value stored as "Solution".
};

// The colour for the colour step, 0xRRGGBB: teal, unlike anything in the
// clip or in the picture for the image step.
constexpr uint32_t kDemoColour = 0x008C8C;

// Framing for the first 40% of the clip, then colour, image, blur and off for
// 15% each.
std::vector<ScheduleStep> LiveSchedule(int frames);
// One step at frame 0 that stays for the whole clip.
std::vector<ScheduleStep> FixedSchedule(const char* label, uint32_t solution);

// Frames to show on the contact sheet: a few from each step, late enough in
// it that the switch has landed; evenly spread when |schedule| switches
// nothing.
std::vector<int> SampleFrames(const std::vector<ScheduleStep>& schedule, int frames);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_SETTINGSSCHEDULE_H_
