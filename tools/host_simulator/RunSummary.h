#ifndef VXA_TOOLS_HOST_SIMULATOR_RUNSUMMARY_H_
#define VXA_TOOLS_HOST_SIMULATOR_RUNSUMMARY_H_

// The lines a run ends with: what ran, how fast, and the figures to judge
// it by (FrameFigures.h).

#include <cstdio>
#include <string>
#include <vector>

#include "tools/host_simulator/Arguments.h"
#include "tools/host_simulator/FrameRecord.h"
#include "tools/host_simulator/SettingsSchedule.h"

namespace vxa::simulator {

// |engineSeen|: the engines told which of them did each frame; otherwise the
// engine is the one the stored settings asked for, and the summary says so.
// |facesFound|: the faces came from the face finder, not the clip.
void PrintSummary(std::FILE* out, const Options& options, const std::vector<ScheduleStep>& schedule,
                  const std::vector<FrameRecord>& records, bool engineSeen, bool facesFound,
                  const std::string& sheetPath);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_RUNSUMMARY_H_
