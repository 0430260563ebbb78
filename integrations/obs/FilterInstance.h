#ifndef VXA_INTEGRATIONS_OBS_FILTERINSTANCE_H_
#define VXA_INTEGRATIONS_OBS_FILTERINSTANCE_H_

// One "VXASolution effects" filter on one source: the library loaded from a
// folder, one solution object, the frame bridge and the face worker. OBS
// calls Filter on its video thread for every frame of an async source; the
// GPU path hands ProcessNv12 the picture it read back from a drawn source.

#include <obs.h>

#include <cstdint>
#include <memory>
#include <string>

#include "VXASolution.h"
#include "integrations/obs/FaceWorker.h"
#include "integrations/obs/FrameBridge.h"
#include "integrations/obs/GpuFramePath.h"
#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::obs {

class FilterInstance final : public Nv12Processor {
 public:
  FilterInstance(const std::string& libraryDir, const std::string& cascadePath);
  ~FilterInstance();
  FilterInstance(const FilterInstance&) = delete;
  FilterInstance& operator=(const FilterInstance&) = delete;

  [[nodiscard]] const std::string& libraryDir() const { return libraryDir_; }
  // False when the library is missing: frames pass untouched.
  [[nodiscard]] bool loaded() const override { return static_cast<bool>(solution_); }
  // Runs the frame through the library in place; a frame the library cannot
  // take, or any frame while the library is missing, passes untouched.
  void Filter(obs_source_frame* frame);
  // Runs the NV12 planes the GPU path read back through the library (see
  // Nv12Processor): null when the library is missing, cannot take the size
  // or left every byte alone.
  const uint8_t* ProcessNv12(const uint8_t* luma, uint32_t lumaLinesize, const uint8_t* chroma,
                             uint32_t chromaLinesize, uint32_t width, uint32_t height) override;

 private:
  bool Reformat(const obs_source_frame& frame);
  // Faces and the library for one frame; false when it passes untouched.
  bool Run(const obs_source_frame& frame);

  std::string libraryDir_;
  tools::SolutionLibrary library_;
  tools::UniqueSolution solution_;
  FrameBridge bridge_;
  video_format rejectedFormat_ = VIDEO_FORMAT_NONE;  // Logged once.
  std::unique_ptr<FaceWorker> faces_;
  FrameMetadata metadata_{};
};

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_FILTERINSTANCE_H_
