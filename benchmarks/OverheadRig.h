#ifndef VXA_BENCHMARKS_OVERHEADRIG_H_
#define VXA_BENCHMARKS_OVERHEADRIG_H_

// One object in a given feature state beside direct calls of the engine slot
// it dispatches to, with the same arguments, for measuring what the library
// adds to every frame.
//
//   OverheadRig rig(folder, kOverheadCases[2]);
//   rig.ThroughLibrary();  // Process through the exported object
//   rig.DirectCall();      // the engine's Process, as a host could call it

#include <cstdint>

#include "VXASolution.h"
#include "benchmarks/BenchSolution.h"

namespace vxa::bench {

struct OverheadCase {
  const char* name;
  uint32_t solutionBits;
  uint32_t faceCount;
};

// Nothing on (no engine is called: the direct side does nothing), background
// on, and framing with 0, 1 and 10 faces.
// Constant, so the benchmarks' registrations may read it in any order.
inline constexpr OverheadCase kOverheadCases[5] = {
    {"nothing", kSolutionOff, 0},         {"background", kSolutionEffect, 0},
    {"framing/0", kSolutionFraming, 0},   {"framing/1", kSolutionFraming, 1},
    {"framing/10", kSolutionFraming, 10},
};

class OverheadRig {
 public:
  OverheadRig(const SolutionFolder& folder, const OverheadCase& which);
  ~OverheadRig();
  OverheadRig(const OverheadRig&) = delete;
  OverheadRig& operator=(const OverheadRig&) = delete;

  // Both put back what a framing pass rewrites first, so they cost the same
  // apart from the call itself.
  void ThroughLibrary();
  void DirectCall();

  [[nodiscard]] IVXA_Solution* Solution() const { return solution_.get(); }

 private:
  const SolutionFolder& folder_;
  const OverheadCase which_;
  tools::UniqueSolution solution_;
  FramingEngine* framing_ = nullptr;
  BackgroundEngine* background_ = nullptr;
  FrameMetadata original_;
  FrameMetadata meta_{};
  PixelRect faces_[kVxaMaxFaces] = {};
  unsigned char src_[64] = {};
  unsigned char dst_[64] = {};
};

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_OVERHEADRIG_H_
