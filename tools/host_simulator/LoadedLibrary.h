#ifndef VXA_TOOLS_HOST_SIMULATOR_LOADEDLIBRARY_H_
#define VXA_TOOLS_HOST_SIMULATOR_LOADEDLIBRARY_H_

// The sample engines' own counters where the engines beside the library
// export them; the library itself is loaded with tools::SolutionLibrary.

#include <cstdint>
#include <string>

#include "toolkit/system/HostLibrary.h"

namespace vxa::simulator {

// The sample engines count their frames and report their last crop through
// exports of their own; other engines have none, and then this says nothing.
class EngineCounters {
 public:
  // Call after createSolution, so the engines' modules are the ones loaded.
  void Open(const std::string& folder);
  [[nodiscard]] bool available() const {
    return orvexFrames_ != nullptr && brevaneFrames_ != nullptr;
  }
  [[nodiscard]] int32_t FramingFrames() const { return orvexFrames_(); }
  [[nodiscard]] int32_t BackgroundFrames() const { return brevaneFrames_(); }
  // The crop the framing engine chose last, left-top-right-bottom inclusive.
  bool LastCrop(int32_t* leftTopRightBottom) const;

 private:
  tools::HostLibrary orvex_;
  tools::HostLibrary brevane_;
  int32_t (*orvexFrames_)() = nullptr;
  int32_t (*orvexLastCrop_)(int32_t*) = nullptr;
  int32_t (*brevaneFrames_)() = nullptr;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_LOADEDLIBRARY_H_
