#ifndef VXA_INTEGRATIONS_OBS_FILTERINSTANCE_H_
#define VXA_INTEGRATIONS_OBS_FILTERINSTANCE_H_

// One "VXASolution effects" filter on one source: the library loaded from a
// folder, one solution object, the frame bridge and the face worker. OBS
// calls Filter on its video thread for every frame of the source.

#include <obs.h>

#include <memory>
#include <string>

#include "VXASolution.h"
#include "integrations/obs/FaceWorker.h"
#include "integrations/obs/FrameBridge.h"
#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::obs {

class FilterInstance {
 public:
  FilterInstance(const std::string& libraryDir, const std::string& cascadePath);
  ~FilterInstance();
  FilterInstance(const FilterInstance&) = delete;
  FilterInstance& operator=(const FilterInstance&) = delete;

  [[nodiscard]] const std::string& libraryDir() const { return libraryDir_; }
  // Runs the frame through the library in place; a frame the library cannot
  // take, or any frame while the library is missing, passes untouched.
  void Filter(obs_source_frame* frame);

 private:
  bool Reformat(const obs_source_frame& frame);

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
