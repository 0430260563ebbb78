#ifndef VXA_TOOLS_HOST_SIMULATOR_FRAMERECORD_H_
#define VXA_TOOLS_HOST_SIMULATOR_FRAMERECORD_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VXASolution.h"
#include "tools/host_simulator/SettingsSchedule.h"

namespace vxa::simulator {

// What the simulator saw of one frame going through the library.
struct FrameRecord {
  int frame = 0;
  uint32_t solution = 0;  // "Solution" in the store when the frame went in.
  Engine engine = Engine::kNone;
  bool hasCrop = false;
  int32_t crop[4] = {0, 0, 0, 0};  // Pixels, inclusive, as the engine wrote it.
  std::vector<FaceRect> facesIn;
  std::vector<FaceRect> facesOut;
  int64_t processMicroseconds = 0;
  bool faceCut = false;       // Framing: a face lies partly outside the crop.
  bool faceReplaced = false;  // Background: a face's place shows the background.
  // Colour mode: the share of the pixels the output kept (MaskTruth.h).
  std::optional<double> keptShare;
  // Against the clip's truth, where it has one: the faces handed on against
  // the drawn heads, and in colour mode the kept pixels against the figures.
  std::optional<int> falseFaces;
  std::optional<int> missedHeads;
  std::optional<double> maskIoU;
  std::optional<bool> ghost;
};

// One line of frames.jsonl, without the newline.
std::string JsonLine(const FrameRecord& record);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_FRAMERECORD_H_
