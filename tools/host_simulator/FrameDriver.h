#ifndef VXA_TOOLS_HOST_SIMULATOR_FRAMEDRIVER_H_
#define VXA_TOOLS_HOST_SIMULATOR_FRAMEDRIVER_H_

// What a host does with each camera frame: converts it to the negotiated
// format, fills the metadata with the faces, calls Process and keeps what
// came back.

#include <cstdint>
#include <vector>

#include "VXASolution.h"
#include "toolkit/pictures/ClipSource.h"
#include "toolkit/pictures/YuvFrame.h"
#include "tools/host_simulator/FrameFigures.h"
#include "tools/host_simulator/FrameRecord.h"
#include "tools/host_simulator/LoadedLibrary.h"
#include "tools/host_simulator/MaskTruth.h"

namespace vxa::simulator {

class FrameDriver {
 public:
  // |solution| has had its SetFormat; |counters| tell which engine ran.
  FrameDriver(IVXA_Solution* solution, const EngineCounters& counters, PixelFormat format);

  // Sends |clip| through the library; |storedSolution| is "Solution" as the
  // store holds it now, for the record and for telling the engine where the
  // engines keep no counters. The output of colour mode is read against
  // |storedColour|, and a clip with truth is judged by it.
  FrameRecord Process(int frame, const ClipFrame& clip, uint32_t storedSolution,
                      uint32_t storedColour);
  // The output of the last Process.
  [[nodiscard]] const std::vector<uint8_t>& output() const { return dst_; }

 private:
  // |colour|: the output is in colour mode, its pixels' fates in fates_.
  void JudgeByTruth(const ClipFrame& clip, bool colour, FrameRecord* record);

  IVXA_Solution* const solution_;
  const EngineCounters& counters_;
  const PixelFormat format_;
  std::vector<uint8_t> src_;
  std::vector<uint8_t> dst_;
  FrameMetadata meta_{};
  PersonMemory person_;
  GhostWatch ghosts_;
  std::vector<uint8_t> fates_;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_FRAMEDRIVER_H_
